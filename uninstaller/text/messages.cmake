# The built-in message table as a string-table resource. Linking the OBJECT library puts the
# compiled resource into the executable, where LoadStringA finds it.
if(WIN32_BUILD)
  add_library(dellwyn_messages_rc OBJECT ${CMAKE_CURRENT_LIST_DIR}/messages.rc)
  # The table lives in the included list; a change there must rebuild the resource.
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/messages.rc PROPERTIES
    OBJECT_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/message_table.inc)
endif()
