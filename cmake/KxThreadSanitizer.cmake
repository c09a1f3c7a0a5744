# The ThreadSanitizer build: only the libraries under the save layer and the
# save layer's tests, so that it costs CI little. The save layer is built from
# game/save/ alone over the application shell and the least render and model
# forms the shell reaches; geometry and the later libraries stay out.
kx_module(platform LIBS Threads::Threads SDL2::SDL2 PkgConfig::EPOXY PNG::PNG FAudio::FAudio)
kx_module(core     DEPENDS platform)
kx_module(registry DEPENDS core)
kx_module(app      DEPENDS registry LIBS ZLIB::ZLIB)
kx_module(render   DEPENDS app)
kx_module(model    DEPENDS render)

file(GLOB save_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/save/*.cpp)
# The shell's property-parameter resources copy objects through the collision
# subsystem's object clone; that one unit comes along instead of physics.
add_library(kx_game STATIC ${save_sources} ${PROJECT_SOURCE_DIR}/physics/collision/KxObjectClone.cpp)
target_include_directories(kx_game PUBLIC ${PROJECT_SOURCE_DIR})
kx_whole(model_linked model)
target_link_libraries(kx_game PUBLIC ${model_linked})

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
