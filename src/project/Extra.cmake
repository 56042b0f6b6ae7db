# Resources/BLANK.$$$: the blank project, generated from schema.sql with the
# sqlite3 shell (written beside and renamed, so a failed run leaves no half file).
find_program(SQLITE3_SHELL sqlite3 REQUIRED)
set(BLANK_PROJECT ${STAGE_RESOURCES}/BLANK.$$$)
add_custom_command(
  OUTPUT ${BLANK_PROJECT}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${BLANK_PROJECT}.new
  COMMAND ${SQLITE3_SHELL} -bail ${BLANK_PROJECT}.new ".read ${CMAKE_CURRENT_SOURCE_DIR}/schema.sql"
  COMMAND ${CMAKE_COMMAND} -E rename ${BLANK_PROJECT}.new ${BLANK_PROJECT}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/schema.sql
  COMMENT "Generating Resources/BLANK.$$$ from schema.sql"
  VERBATIM)
add_custom_target(blank_project DEPENDS ${BLANK_PROJECT})
add_dependencies(stage blank_project)
