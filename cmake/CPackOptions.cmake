# Read by CPack once per generator: the installer is named ...-setup.exe, so
# that it is told apart from the program itself at a glance.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
