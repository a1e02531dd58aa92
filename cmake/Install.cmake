# Installation and packaging (to be filled).
install(TARGETS league RUNTIME DESTINATION bin)
