# Packs the release and writes SHA256SUMS beside it. Run by the release target:
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DCPACK=cpack -DZIP_PROGRAM=zip -DZIP=name.zip
#         -DINSTALLER=name-setup.exe [-DOUTPUT_DIR=folder] -P Package.cmake
# OUTPUT_DIR (default BINARY_DIR) is where the packages go; with the
# environment's PALVERO_SHIPPED_EXES they hold the exes of that folder in place
# of the built ones (scripts/sign-release.sh: the signed exes, packed into signed/).
#
# Both packages store file dates, so every file goes in with one date,
# SOURCE_DATE_EPOCH (cmake/SourceDateEpoch.cmake).
# The zip is written by Info-ZIP's zip with no owner or extra time fields
# (-X), the files in a fixed order, dates in UTC; the installer by CPack's
# NSIS generator (cmake/nsis/NSIS.template.in), whose staged files get the
# same date (cmake/StageFiles.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
if(NOT DEFINED OUTPUT_DIR)
  set(OUTPUT_DIR ${BINARY_DIR})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)

file(MAKE_DIRECTORY ${OUTPUT_DIR})
file(REMOVE ${OUTPUT_DIR}/${ZIP} ${OUTPUT_DIR}/${INSTALLER} ${OUTPUT_DIR}/SHA256SUMS)

# The portable zip: what `cmake --install` puts in its folder, flat.
set(stage ${OUTPUT_DIR}/_release/zip)
file(REMOVE_RECURSE ${stage})
run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${stage})
run(${CMAKE_COMMAND} -DSTAGE=${stage} -P ${CMAKE_CURRENT_LIST_DIR}/StageFiles.cmake)
file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
list(SORT names)
execute_process(COMMAND ${ZIP_PROGRAM} -X -D -q ${OUTPUT_DIR}/${ZIP} ${names}
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE status ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zip failed (Debian's zip package):\n${output}")
endif()

# The installer.
execute_process(COMMAND ${CPACK} -G NSIS --config ${BINARY_DIR}/CPackConfig.cmake -B ${OUTPUT_DIR}
                WORKING_DIRECTORY ${BINARY_DIR}
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${OUTPUT_DIR}/${INSTALLER})
  message(FATAL_ERROR "CPack made no ${INSTALLER}:\n${output}")
endif()

# Every file a user may download, in the format of sha256sum: the hash, two
# blanks, the file name.
set(sums "")
foreach(file IN ITEMS ${ZIP} ${INSTALLER})
  file(SHA256 ${OUTPUT_DIR}/${file} hash)
  string(APPEND sums "${hash}  ${file}\n")
endforeach()
file(WRITE ${OUTPUT_DIR}/SHA256SUMS "${sums}")
