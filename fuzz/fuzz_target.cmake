# emag_add_fuzzer(NAME SOURCE LIBS...): a libFuzzer target with AddressSanitizer and
# UndefinedBehaviorSanitizer. The libraries it tests are instrumented for coverage as well.
# The build of the instrumented libraries serves the fuzzers only: `fuzzers` builds them all.
if(NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()

function(emag_add_fuzzer name source)
  set(instrument -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  foreach(library ${ARGN})
    target_compile_options(${library} PRIVATE ${instrument})
  endforeach()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARGN})
  add_dependencies(fuzzers ${name})
endfunction()
