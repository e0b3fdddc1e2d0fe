cmake_minimum_required(VERSION 3.25)
# cmake -DTESTS_DIR=<tests folder> -DREGISTERED=<list file> -P CheckRegistered.cmake
# The list holds one registered test per line: "area/tst_X.cpp=ClassName" or
# "views/tst_x.qml". Fails when a test file in the tree is not on it, or a C++ test
# file does not register the class it is listed with.
file(STRINGS ${REGISTERED} entries)
set(registered_files "")
set(problems "")
foreach(entry IN LISTS entries)
    if(entry MATCHES "^([^=]+)=(.+)$")
        set(file ${CMAKE_MATCH_1})
        set(class ${CMAKE_MATCH_2})
        file(STRINGS ${TESTS_DIR}/${file} registration REGEX "^COLLATIX_TEST\\(${class}\\)")
        if(NOT registration)
            list(APPEND problems "${file} does not register ${class}")
        endif()
    else()
        set(file ${entry})
    endif()
    list(APPEND registered_files ${file})
endforeach()

file(GLOB_RECURSE present RELATIVE ${TESTS_DIR} ${TESTS_DIR}/tst_*.cpp ${TESTS_DIR}/tst_*.qml)
foreach(file IN LISTS present)
    # The view tests' main is the one file that registers no class.
    if(file STREQUAL "views/tst_views.cpp")
        continue()
    endif()
    if(NOT file IN_LIST registered_files)
        list(APPEND problems "${file} is not registered in tests/CMakeLists.txt")
    endif()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Tests left out:\n  ${text}")
endif()
list(LENGTH registered_files count)
message(STATUS "${count} test files registered")
