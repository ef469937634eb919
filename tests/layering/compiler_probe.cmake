# Runs the compiler's preprocessor with the include path of one game folder's library, as the
# build gives it: a header of the folder itself and of each folder it uses must be found, and the
# headers of every other game folder must not be (the include fails to compile).
#   -DCXX=compiler -DINCLUDES=dir;dir... -DSRC=src -DFOLDER=name -DALLOWED=f;f -DFORBIDDEN=f;f
#   -DWORK=scratch folder
set(flags "")
foreach(dir ${INCLUDES})
  list(APPEND flags "-I${dir}")
endforeach()
file(MAKE_DIRECTORY ${WORK})

# Preprocesses a file including `header`; `ok` is whether it compiled, `said` what it printed.
function(probe header ok said)
  string(MAKE_C_IDENTIFIER ${header} name)
  set(file ${WORK}/${name}.cpp)
  file(WRITE ${file} "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} -std=c++20 -E ${flags} ${file} -o ${WORK}/${name}.i
                  RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
  if(status EQUAL 0)
    set(${ok} TRUE PARENT_SCOPE)
  else()
    set(${ok} FALSE PARENT_SCOPE)
  endif()
  set(${said} "${errors}" PARENT_SCOPE)
endfunction()

# The first header of `folder`, as its includes spell it.
function(first_header folder out)
  file(GLOB headers RELATIVE ${SRC} ${SRC}/${folder}/*.h)
  list(SORT headers)
  if(NOT headers)
    message(FATAL_ERROR "${SRC}/${folder} has no header to probe")
  endif()
  list(GET headers 0 first)
  set(${out} ${first} PARENT_SCOPE)
endfunction()

set(faults "")
foreach(folder ${FOLDER} ${ALLOWED})
  first_header(${folder} header)
  probe(${header} ok said)
  if(NOT ok)
    string(APPEND faults "${FOLDER} cannot include ${header}, which it may:\n${said}\n")
  endif()
endforeach()
foreach(folder ${FORBIDDEN})
  first_header(${folder} header)
  probe(${header} ok said)
  if(ok)
    string(APPEND faults "${FOLDER} compiles an include of ${header}, which it does not declare\n")
  elseif(NOT said MATCHES "${header}")
    string(APPEND faults "${FOLDER}: including ${header} failed, but not for want of it:\n${said}\n")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
