# The ThreadSanitizer build: the libraries, the save layer's tests and the
# collider's filing from several threads and the effect system's thread test
# only (no other test executables, no program), so that it costs CI little:
# the game library and the libraries below it.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools ${CMAKE_BINARY_DIR}/tools)

enable_testing()
find_package(GTest REQUIRED)
file(GLOB save_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/game/save/*.cpp)
add_executable(game_save_tests ${save_tests})
target_include_directories(game_save_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
kx_whole(game_linked game)
target_link_libraries(game_save_tests PRIVATE ${game_linked} kx_save_image_writer GTest::gtest GTest::gtest_main)
add_test(NAME game_save_tests_tsan COMMAND game_save_tests)
set_tests_properties(game_save_tests_tsan PROPERTIES ENVIRONMENT
  "KX_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp;TSAN_OPTIONS=halt_on_error=1")

# The effect system's counters shared by job threads.
add_executable(fx_thread_tests ${PROJECT_SOURCE_DIR}/tests/fx/effect/sEffectThreadTest.cpp)
target_include_directories(fx_thread_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(fx_thread_tests PRIVATE ${game_linked} GTest::gtest GTest::gtest_main)
add_test(NAME fx_thread_tests_tsan COMMAND fx_thread_tests)
set_tests_properties(fx_thread_tests_tsan PROPERTIES ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1")

# The collider: filing from several threads, and pairing on the main
# system's workers.
add_executable(collision_filing_tests ${PROJECT_SOURCE_DIR}/tests/physics/collision/sCollisionColliderThreadsTest.cpp
               ${PROJECT_SOURCE_DIR}/tests/physics/collision/sCollisionColliderTest.cpp
               ${PROJECT_SOURCE_DIR}/tests/app/support/TestedMain.cpp)
target_include_directories(collision_filing_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
kx_whole(physics_linked physics)
target_link_libraries(collision_filing_tests PRIVATE ${physics_linked} GTest::gtest GTest::gtest_main)
add_test(NAME collision_filing_tests_tsan COMMAND collision_filing_tests)
set_tests_properties(collision_filing_tests_tsan PROPERTIES ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1")
