# Writes OUTPUT, a C++ file that holds every file of DATA_DIR as a string, for DataFile(), and
# every file of MODELS_DIR under the name "models/FILE".
set(entries "")
function(embed_dir dir prefix)
  file(GLOB files RELATIVE ${dir} ${dir}/*)
  list(SORT files)
  foreach(f ${files})
    file(READ ${dir}/${f} text)
    string(APPEND entries "    {\"${prefix}${f}\", R\"scopeline_data(${text})scopeline_data\"},\n")
  endforeach()
  set(entries "${entries}" PARENT_SCOPE)
endfunction()
embed_dir(${DATA_DIR} "")
if(DEFINED MODELS_DIR)
  embed_dir(${MODELS_DIR} "models/")
endif()
file(WRITE ${OUTPUT}.tmp "// Generated from content/data and content/models by content/embed_data.cmake. Do not edit.
#include \"content/data_files.h\"

#include <map>

namespace scopeline::content {

std::optional<std::string_view> DataFile(std::string_view name) {
  static const std::map<std::string_view, std::string_view> files = {
${entries}  };
  auto it = files.find(name);
  if (it == files.end()) return std::nullopt;
  return it->second;
}

}  // namespace scopeline::content
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
