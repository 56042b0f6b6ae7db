# The player edits form files and finds the compiler through the authoring library.
if(TARGET player)
  target_link_libraries(player PUBLIC qbyutil)
endif()
