# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST): says why each skipped test or test case
# was skipped, which ctest itself leaves in its log. A QtTest case says so in a "SKIP   :" line; a
# test of its own, as tests/html/run does, in a "NAME: skipped, REASON" line.
#   cmake -DLOG=Testing/Temporary/LastTest.log -P TessarySkipped.cmake
# While ctest runs this, it is still writing the run's log under a temporary name, and LOG is the
# last run's.
if(EXISTS "${LOG}.tmp")
    set(LOG "${LOG}.tmp")
elseif(NOT EXISTS "${LOG}")
    return()
endif()
file(STRINGS "${LOG}" lines REGEX "^([0-9]+/[0-9]+ Test: |SKIP +: |[^ ]+: skipped, )")
set(test "")
set(said "")
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9]+/[0-9]+ Test: (.*)$")
        set(test "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^SKIP +: (.*)$")
        string(APPEND said "  ${test}: ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^[^ ]+: skipped, (.*)$")
        string(APPEND said "  ${test}: ${CMAKE_MATCH_1}\n")
    endif()
endforeach()
# On stdout, which ctest shows; it keeps what a command writes to stderr for --verbose.
if(said)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "Skipped, and why:\n${said}")
endif()
