# The application manifest and the version information of a program, from the build's one
# version (the project's VERSION):
#   add_program_resources(TARGET t MANIFEST file.manifest ORIGINAL_NAME Name.exe
#                         PRODUCT "..." DESCRIPTION "..." COMPANY "...")
# The file version is all four numbers; the product version is "major.minor", as the sign
# controller's About box shows it (PRODUCT_VERSION_TEXT of product_version.h).
set(PRODUCT_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
set(PROGRAM_RESOURCES_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/program_resources.rc.in)

# product_version.h, for code that shows the version.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/product_version.h CONTENT
"// Made by cmake/program_resources.cmake from the project's VERSION.
#pragma once
#define PRODUCT_VERSION_TEXT \"${PRODUCT_VERSION_TEXT}\"
#define PRODUCT_VERSION_MAJOR ${PROJECT_VERSION_MAJOR}
#define PRODUCT_VERSION_MINOR ${PROJECT_VERSION_MINOR}
#define PRODUCT_VERSION_PATCH ${PROJECT_VERSION_PATCH}
#define PRODUCT_VERSION_TWEAK ${PROJECT_VERSION_TWEAK}
")
add_library(product_version INTERFACE)
target_include_directories(product_version INTERFACE ${CMAKE_BINARY_DIR}/generated)

function(add_program_resources)
  cmake_parse_arguments(PR "" "TARGET;MANIFEST;ORIGINAL_NAME;PRODUCT;DESCRIPTION;COMPANY" "" ${ARGN})
  get_filename_component(PR_MANIFEST ${PR_MANIFEST} ABSOLUTE)
  get_filename_component(PR_INTERNAL_NAME ${PR_ORIGINAL_NAME} NAME_WE)
  set(PR_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${PROJECT_VERSION_TWEAK}")
  set(PR_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${PROJECT_VERSION_TWEAK}")
  set(PR_PRODUCT_VERSION "${PRODUCT_VERSION_TEXT}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${PR_TARGET}_program_resources.rc)
  configure_file(${PROGRAM_RESOURCES_TEMPLATE} ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${PR_MANIFEST})
  target_sources(${PR_TARGET} PRIVATE ${rc})
endfunction()

# The version for scripts that read a build tree (the release packages).
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/VERSION CONTENT "${PROJECT_VERSION}\n")

# A program's manifest alone, for test programs that show that program's windows: they then
# run with the same common controls and DPI setting as the program itself.
function(add_program_manifest)
  cmake_parse_arguments(PM "" "TARGET;MANIFEST" "" ${ARGN})
  get_filename_component(manifest ${PM_MANIFEST} ABSOLUTE)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${PM_TARGET}_manifest.rc)
  file(CONFIGURE OUTPUT ${rc} CONTENT "1 24 \"${manifest}\"\n")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${manifest})
  target_sources(${PM_TARGET} PRIVATE ${rc})
endfunction()
