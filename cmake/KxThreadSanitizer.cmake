# The ThreadSanitizer build: the tests of every part that starts or shares
# threads, each over its own library: the platform layer (threads, waits, the
# GPU device thread, the audio layer and its outputs), the core's threads and
# allocators, the shell's main system with its job threads and the resource
# loader with its decompression threads, the sound system, the save layer, the
# collider's filing and pairing on job threads, collision meshes queried on
# several slots, skinned collision units skinning and refitting on the
# workers, scroll-collision units moved on parallel workers, geometry colliders
# hearing contacts on every thread slot and geometry groups moving their units
# on the delay threads, the collision manager's
# request queues and unit tables filed from several threads, its hit collections
# and casts sharing the block pool, the effect system's shared
# counters, the physics thread and its workers taking turns with the game
# thread and stepping whole scenes, the GPU particle contexts' per-draw-context slots, 2D effect units sharing one resource, the movie
# player's decoding thread, and the program itself started and shut down
# after a few frames.
#
# The program's data folder is the one the test configuration writes
# (KX_TSAN_DATA_DIR, by default build/test/data beside this build): its
# generators are the same in both builds, and building them again here would
# only cost time. scripts/test builds the test configuration first.
set(KX_TSAN_DATA_DIR ${CMAKE_BINARY_DIR}/../test/data CACHE PATH
    "The data folder the ThreadSanitizer build's tests and program run in")
if(NOT IS_SYMLINK ${KX_DATA_DIR})
  file(REMOVE_RECURSE ${KX_DATA_DIR})
endif()
file(CREATE_LINK ${KX_TSAN_DATA_DIR} ${KX_DATA_DIR} SYMBOLIC)

add_subdirectory(${PROJECT_SOURCE_DIR}/tools ${CMAKE_BINARY_DIR}/tools)
kx_program(program)

enable_testing()
find_package(GTest REQUIRED)
kx_test_headers()

# Reports stop the test at the first one; the named suppressions cover only
# system libraries that are not instrumented.
set(KX_TEST_ENVIRONMENT
  "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1 suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")

# kx_tsan_tests(TARGET MODULE patterns...): a test executable over kx_MODULE
# from the test sources matching the patterns under tests/.
function(kx_tsan_tests target module)
  set(sources)
  foreach(pattern ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${pattern})
    list(APPEND sources ${found})
  endforeach()
  kx_test_executable(${target} ${module} ${sources})
endfunction()

kx_tsan_tests(platform_tsan platform platform/*.cpp)
target_link_libraries(platform_tsan PRIVATE kx_movie_writer)
target_compile_definitions(platform_tsan PRIVATE KX_MEDIA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/platform/media/data")
kx_tsan_tests(core_tsan core core/system/*.cpp core/memory/*.cpp core/text/*.cpp core/support/*.cpp)
kx_tsan_tests(app_tsan app app/main/*.cpp app/resource/*.cpp app/support/*.cpp app/KxProgramTest.cpp)
target_link_libraries(app_tsan PRIVATE kx_archive_fixture)
add_dependencies(app_tsan kx)
target_compile_definitions(app_tsan PRIVATE KX_APP_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/app/data")
# The program's threads are watched over a short run; the two long captured
# runs that compare their mixes belong to the test configuration.
get_property(kx_tsan_registered DIRECTORY PROPERTY TESTS)
foreach(test ${kx_tsan_registered})
  if(test MATCHES "^app_tsan\\.")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-KxProgramTest.TwoCapturesOfTheSameScriptWriteTheSameMix")
  endif()
endforeach()
kx_tsan_tests(sound_tsan sound sound/*.cpp app/support/TestedMain.cpp)
target_link_libraries(sound_tsan PRIVATE kx_sound_fixture)
kx_tsan_tests(save_tsan game game/save/*.cpp app/support/TestedMain.cpp)
target_link_libraries(save_tsan PRIVATE kx_save_image_writer)
kx_tsan_tests(collision_tsan physics physics/collision/sCollisionColliderThreadsTest.cpp
              physics/collision/sCollisionColliderTest.cpp physics/collision/cGridCollisionThreadsTest.cpp
              physics/collision/sCollisionFilingThreadsTest.cpp physics/collision/sCollisionReserveTest.cpp
              physics/collision/sCollisionQueryThreadsTest.cpp physics/static/rCollisionThreadsTest.cpp
              physics/static/uDynamicSbcThreadsTest.cpp physics/static/uScrollCollisionSbcWorkersTest.cpp
              physics/static/sCollisionSegmentQueryThreadsTest.cpp
              physics/static/uGeometry2ColliderThreadsTest.cpp physics/static/uGeometry2GroupThreadsTest.cpp
              app/support/TestedMain.cpp)
# The tools stop early in this build, so the block and mesh writers come as sources.
target_sources(collision_tsan PRIVATE ${PROJECT_SOURCE_DIR}/tools/model_fixture/CollisionBlockWriter.cpp
               ${PROJECT_SOURCE_DIR}/tools/model_fixture/CollisionWriter.cpp
               ${PROJECT_SOURCE_DIR}/tools/model_fixture/SkinCollisionWriter.cpp)
target_include_directories(collision_tsan PRIVATE ${PROJECT_SOURCE_DIR}/tools)
kx_tsan_tests(physics_tsan physics physics/rigid/nPhysicsSystemThreadsTest.cpp
              physics/rigid/nPhysicsPairSortThreadsTest.cpp physics/rigid/nPhysicsBroadPhaseStagesThreadsTest.cpp
              physics/rigid/nPhysicsCollideThreadsTest.cpp
              physics/rigid/nPhysicsStaticContactsThreadsTest.cpp physics/rigid/nPhysicsStepTest.cpp
              physics/rigid/nPhysicsScenesTest.cpp physics/rigid/nPhysicsStepAllocationTest.cpp
              physics/support/HeapCount.cpp app/support/TestedMain.cpp)
target_sources(physics_tsan PRIVATE ${PROJECT_SOURCE_DIR}/tools/model_fixture/CollisionBlockWriter.cpp
               ${PROJECT_SOURCE_DIR}/tools/model_fixture/CollisionWriter.cpp)
target_include_directories(physics_tsan PRIVATE ${PROJECT_SOURCE_DIR}/tools)
kx_tsan_tests(fx_tsan fx fx/effect/sEffectThreadTest.cpp fx/effect2d/uEffect2DThreadTest.cpp
              fx/gpuparticle/sGpuParticle*Test.cpp)
# The 2D units share their resource's pass blocks across job threads; their
# effect comes from the effect fixture writer.
target_sources(fx_tsan PRIVATE ${PROJECT_SOURCE_DIR}/tools/effect_fixture/EffectFixture.cpp
               ${PROJECT_SOURCE_DIR}/tools/effect_fixture/Effect2DFixture.cpp)
target_include_directories(fx_tsan PRIVATE ${PROJECT_SOURCE_DIR}/tools)
# The movie player's decoding thread against the game thread's fetches.
kx_tsan_tests(fx_movie_tsan fx fx/movie/uMoviePlayerTest.cpp fx/movie/uMovieTest.cpp)
target_link_libraries(fx_movie_tsan PRIVATE kx_movie_writer)
# The gallery's movie player over the data folder's clips, its movie decoding
# on the player's thread.
kx_tsan_tests(gallery_movie_tsan game game/gui/front/uSpecialContentsArtMovieThreadsTest.cpp
              app/support/TestedMain.cpp)
