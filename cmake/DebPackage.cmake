# Packs the Debian package and writes SHA256SUMS beside it. Run by the deb
# target (cmake/Debian.cmake), which passes the package's name, version,
# architecture, maintainer and the tools.
#
# The files are what `cmake --install` puts under /usr, the programs stripped
# as Debian's own packages are. Depends is what dpkg-shlibdeps finds the
# programs linked against. Reproducible: every file and directory has the
# date SOURCE_DATE_EPOCH (cmake/SourceDateEpoch.cmake) and fixed modes,
# dpkg-deb stores them sorted, owned by root, in an ar archive with the same
# date, compressed by one thread.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)

file(REMOVE ${BINARY_DIR}/${DEB} ${BINARY_DIR}/SHA256SUMS)
set(work ${BINARY_DIR}/_deb)
set(stage ${work}/root)
file(REMOVE_RECURSE ${work})
run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${stage}/usr)
set(programs ${stage}/usr/bin/palvero ${stage}/usr/bin/palvero-keys)
foreach(program IN LISTS programs)
  if(NOT EXISTS ${program})
    message(FATAL_ERROR "cmake --install put no ${program} into ${stage}")
  endif()
  run(strip --remove-section=.comment --remove-section=.note ${program})
endforeach()
list(TRANSFORM programs PREPEND -e OUTPUT_VARIABLE shlibdeps_programs)

# dpkg-shlibdeps reads debian/control of a source package: a minimal one.
file(WRITE ${work}/shlibdeps/debian/control
     "Source: ${PALVERO_DEB_NAME}\n\nPackage: ${PALVERO_DEB_NAME}\nArchitecture: any\n")
execute_process(COMMAND ${DPKG_SHLIBDEPS} -O ${shlibdeps_programs}
                WORKING_DIRECTORY ${work}/shlibdeps
                OUTPUT_VARIABLE substvars ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT substvars MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of ${programs}:\n${substvars}${errors}")
endif()
set(depends ${CMAKE_MATCH_1})

# Modes as Debian's packages have them, whatever the umask.
run(find ${stage} -type d -exec chmod 0755 {} +)
run(find ${stage} -type f -exec chmod 0644 {} +)
run(chmod 0755 ${programs})

# Installed-Size in KiB as dpkg-gencontrol counts it: each file rounded up,
# each directory one.
file(GLOB_RECURSE files LIST_DIRECTORIES true ${stage}/*)
set(installed_size 0)
foreach(file IN LISTS files)
  if(IS_DIRECTORY ${file})
    math(EXPR installed_size "${installed_size} + 1")
  else()
    file(SIZE ${file} size)
    math(EXPR installed_size "${installed_size} + (${size} + 1023) / 1024")
  endif()
endforeach()

# md5sums of every file, sorted by path.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
list(SORT files)
set(md5sums "")
foreach(file IN LISTS files)
  file(MD5 ${stage}/${file} hash)
  string(APPEND md5sums "${hash}  ${file}\n")
endforeach()
file(WRITE ${stage}/DEBIAN/md5sums "${md5sums}")
configure_file(${CONTROL_IN} ${stage}/DEBIAN/control @ONLY)
file(CHMOD ${stage}/DEBIAN ${stage}/DEBIAN/control ${stage}/DEBIAN/md5sums
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE)
run(find ${stage} -exec touch --no-dereference --date=@${epoch} {} +)

run(${DPKG_DEB} --root-owner-group -Zxz --threads-max=1 --build ${stage} ${BINARY_DIR}/${DEB})
file(SHA256 ${BINARY_DIR}/${DEB} hash)
file(WRITE ${BINARY_DIR}/SHA256SUMS "${hash}  ${DEB}\n")
