# The synthetic-level generator as a library of its own, without gtest, for
# the tests and the benchmarks alike (either may be built without the other).
if(NOT TARGET zovek_synthetic_level)
  add_library(zovek_synthetic_level STATIC ${CMAKE_SOURCE_DIR}/tests/support/synthetic_level.cpp)
  target_include_directories(zovek_synthetic_level PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(zovek_synthetic_level PUBLIC zovek_all)
endif()
