# Writes OUTPUT, a C++ file that holds every file of DATA_DIR as a string, for DataFile().
file(GLOB files RELATIVE ${DATA_DIR} ${DATA_DIR}/*)
list(SORT files)
set(entries "")
foreach(f ${files})
  file(READ ${DATA_DIR}/${f} text)
  string(APPEND entries "    {\"${f}\", R\"scopeline_data(${text})scopeline_data\"},\n")
endforeach()
file(WRITE ${OUTPUT}.tmp "// Generated from content/data by content/embed_data.cmake. Do not edit.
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
