# Writes OUTPUT, a C++ file that holds every file of DATA_DIR as a string, for DataFile().
# A compiler need take no string literal longer than 65536 bytes, so a longer file is written as
# several literals joined at start-up, cut after a newline (or another ASCII character, which
# never falls inside a UTF-8 sequence).
set(piece_limit 60000)
set(delimiter ")scopeline_data\"")

file(GLOB files RELATIVE ${DATA_DIR} ${DATA_DIR}/*)
list(SORT files)
set(entries "")
foreach(f ${files})
  file(READ ${DATA_DIR}/${f} text)
  string(FIND "${text}" "${delimiter}" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${f} holds ${delimiter}, which ends the literal it is embedded in")
  endif()
  set(pieces "")
  string(LENGTH "${text}" left)
  while(left GREATER piece_limit)
    string(SUBSTRING "${text}" 0 ${piece_limit} head)
    set(cut -1)
    foreach(boundary "\n" " " "," "\"")
      if(cut EQUAL -1)
        string(FIND "${head}" "${boundary}" cut REVERSE)
      endif()
    endforeach()
    if(cut EQUAL -1)
      message(FATAL_ERROR "${f}: no line break, space, comma or quote to cut it at")
    endif()
    math(EXPR cut "${cut} + 1")
    string(SUBSTRING "${text}" 0 ${cut} head)
    string(SUBSTRING "${text}" ${cut} -1 text)
    string(APPEND pieces "std::string(R\"scopeline_data(${head}${delimiter}) +\n        ")
    math(EXPR left "${left} - ${cut}")
  endwhile()
  string(APPEND entries "    {\"${f}\", ${pieces}R\"scopeline_data(${text}${delimiter}},\n")
endforeach()
file(WRITE ${OUTPUT}.tmp "// Generated from content/data by content/embed_data.cmake. Do not edit.
#include \"content/data_files.h\"

#include <map>
#include <string>

namespace scopeline::content {

std::optional<std::string_view> DataFile(std::string_view name) {
  static const std::map<std::string_view, std::string> files = {
${entries}  };
  auto it = files.find(name);
  if (it == files.end()) return std::nullopt;
  return it->second;
}

}  // namespace scopeline::content
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
