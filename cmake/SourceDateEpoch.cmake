# Sets `epoch` and the environment's SOURCE_DATE_EPOCH (and TZ=UTC) for a
# packing script run with cmake -P and SOURCE_DIR set: the caller's
# SOURCE_DATE_EPOCH, else the date of the commit the sources are at, else (no
# git, e.g. a source tarball) a fixed date, 2026-12-16 00:00 UTC. Every file
# that goes into a package gets this date, so packages are reproducible.
set(fallback_epoch 1797379200)

if("$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  set(epoch ${fallback_epoch})
  find_program(GIT git)
  if(GIT)
    # safe.directory: CI's clone belongs to root while the build runs as an
    # ordinary user, and git refuses to read someone else's repository.
    execute_process(COMMAND ${GIT} -c safe.directory=* -C ${SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE commit_date OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND commit_date MATCHES "^[0-9]+$")
      set(epoch ${commit_date})
    endif()
  endif()
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
set(ENV{TZ} UTC)
