# The 'stage' target depends on everything that the staged tree must hold;
# each folder adds its pieces with add_dependencies(stage ...).
add_custom_target(stage ALL)
