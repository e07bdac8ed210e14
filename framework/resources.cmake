# Sources of the resource reader, added to kovix_framework. The reader is plain C++17 and
# includes no toolkit; only the code-page conversion is platform-specific.
target_sources(kovix_framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/resource_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_template.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icon_resource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/version_resource.cpp
)
if(WIN32)
  message(FATAL_ERROR "The code-page conversion of the resource reader has no Windows body yet")
else()
  target_sources(kovix_framework PRIVATE ${CMAKE_CURRENT_LIST_DIR}/code_page_posix.cpp)
endif()
