# One helper per target kind, so that each folder's CMakeLists.txt stays a few lines.
#
#   pv_add_library(pv_rtl DEPENDS ... [QT Core Gui ...] [SOURCES ...] [UI])
#     A static library. Without SOURCES it takes every *.cpp of the folder and
#     its role sub-folders, except ui/ and main.cpp, so adding a file needs no
#     CMake edit. With UI it takes the folder's ui/ sub-folder instead: windows
#     live there, in a target of their own that alone links Qt Widgets.
#   pv_add_executable(Pennaverde3 DEPENDS ... SOURCES ...)   -> build/dist/
#   pv_add_module(Postino DEPENDS ... SOURCES ...)            -> build/dist/libs/X.so
#     Both are part of the target pv_dist, the program folder alone.
#   pv_add_screens()
#     One program per screens/screen_*.cpp, linking every library, that draws
#     its windows offscreen into PNG pictures (scripts/screens.sh).
#   pv_add_tests(DEPENDS ... [LAUNCHER script])
#     One test executable per tests/<folder>/test_*.cpp, run through the
#     isolation wrapper (own HOME and XDG folders, offscreen Qt), and inside it
#     through the launcher when one is given (a display with a window manager).
#   pv_add_fuzzer(fuzz_zip DEPENDS ... [SOURCES ...])
#     A libFuzzer harness from fuzz/<name>.cpp and the given sources (only with
#     -DPV_FUZZ=ON).

function(_pv_sources out ui)
  set(d ${CMAKE_CURRENT_SOURCE_DIR})
  if(ui)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${d}/ui/*.cpp ${d}/ui/*.ui ${d}/ui/*.qrc)
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    list(FILTER srcs EXCLUDE REGEX "^${d}/ui/")
    list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(_pv_link target)
  cmake_parse_arguments(A "" "" "DEPENDS;QT" ${ARGN})
  foreach(m IN LISTS A_QT)
    target_link_libraries(${target} PUBLIC Qt6::${m})
  endforeach()
  if("Test" IN_LIST A_QT)
    _pv_qtest_senza_cartelle()
  endif()
  if(A_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  endif()
  target_link_libraries(${target} PUBLIC ${A_DEPENDS})
endfunction()

# Qt's test library names each target's source and build folders in its compile
# command, for test data found by QFINDTESTDATA, which no test uses. Left out,
# the compilation is the same in every clone and the compiler cache serves it.
function(_pv_qtest_senza_cartelle)
  get_target_property(defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER defs EXCLUDE REGEX "^QT_TESTCASE_")
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${defs}")
endfunction()

function(pv_add_library name)
  cmake_parse_arguments(A "UI" "" "DEPENDS;QT;SOURCES" ${ARGN})
  if(NOT A_SOURCES)
    _pv_sources(A_SOURCES "${A_UI}")
  endif()
  if(NOT A_SOURCES)
    # A folder whose first sources are still to come: a header-only stand-in.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPENDS})
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  _pv_link(${name} DEPENDS ${A_DEPENDS} QT ${A_QT})
  # Every library, in build order: the window pictures of screens/ link them all.
  set_property(GLOBAL APPEND PROPERTY PV_ALL_LIBRARIES ${name})
  _pv_record_library(${name} "${A_SOURCES}" "${A_DEPENDS}" "${A_QT}")
endfunction()

# One line of build/librerie.txt for the layer check of scripts/verifica_strati.py:
# "name|folder|1 when it links Qt Widgets|folders of its sources|declared libraries",
# the lists separated by ",".
function(_pv_record_library name sources depends qt)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(dirs)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      get_filename_component(d ${s} DIRECTORY)
      file(RELATIVE_PATH d ${PROJECT_SOURCE_DIR} ${d})
      list(APPEND dirs ${d})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(widgets 0)
  if("Widgets" IN_LIST qt)
    set(widgets 1)
  endif()
  string(REPLACE ";" "," dirs "${dirs}")
  string(REPLACE ";" "," depends "${depends}")
  set_property(GLOBAL APPEND PROPERTY PV_LIBRARY_TABLE "${name}|${folder}|${widgets}|${dirs}|${depends}")
endfunction()

function(pv_add_executable name)
  cmake_parse_arguments(A "" "" "DEPENDS;QT;SOURCES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  _pv_link(${name} DEPENDS ${A_DEPENDS} QT ${A_QT})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PV_DIST_DIR}
                                           BUILD_RPATH "$ORIGIN/libs")
  add_dependencies(${name} pv_resources)
  add_dependencies(pv_dist ${name})
endfunction()

function(pv_add_module name)
  cmake_parse_arguments(A "" "" "DEPENDS;QT;SOURCES" ${ARGN})
  if(NOT A_SOURCES)
    _pv_sources(A_SOURCES FALSE)
  endif()
  add_library(${name} MODULE ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  _pv_link(${name} DEPENDS ${A_DEPENDS} QT ${A_QT})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PV_LIBS_DIR})
  add_dependencies(pv_dist ${name})
endfunction()

function(pv_add_tests)
  cmake_parse_arguments(A "" "LAUNCHER" "DEPENDS;QT" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  foreach(src IN LISTS tests)
    get_filename_component(stem ${src} NAME_WE)
    set(t ${prefix}_${stem})
    add_executable(${t} ${src})
    target_include_directories(${t} PRIVATE ${PROJECT_SOURCE_DIR})
    _pv_link(${t} DEPENDS ${A_DEPENDS} pv_testsupport GTest::gtest GTest::gmock QT ${A_QT})
    add_test(NAME ${t} COMMAND ${PROJECT_SOURCE_DIR}/tests/isolated.sh ${A_LAUNCHER} $<TARGET_FILE:${t}>)
    set_tests_properties(${t} PROPERTIES LABELS "${prefix}" TIMEOUT 600)
  endforeach()
endfunction()

function(pv_add_screens)
  get_property(libs GLOBAL PROPERTY PV_ALL_LIBRARIES)
  file(GLOB screens CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/screen_*.cpp)
  add_library(pv_screens_support STATIC EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/Schermata.cpp)
  target_include_directories(pv_screens_support PUBLIC ${PROJECT_SOURCE_DIR})
  _pv_link(pv_screens_support DEPENDS ${libs} pv_cartelle_di_build QT Core Gui Widgets)
  add_custom_target(pv_screens)
  foreach(src IN LISTS screens)
    get_filename_component(stem ${src} NAME_WE)
    add_executable(${stem} EXCLUDE_FROM_ALL ${src})
    target_include_directories(${stem} PRIVATE ${PROJECT_SOURCE_DIR})
    _pv_link(${stem} DEPENDS pv_screens_support QT Core Gui Widgets)
    set_target_properties(${stem} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/screens/bin)
    add_dependencies(pv_screens ${stem})
  endforeach()
endfunction()

function(pv_add_fuzzer name)
  cmake_parse_arguments(A "" "" "DEPENDS;SOURCES" ${ARGN})
  add_executable(${name} ${name}.cpp ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPENDS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
