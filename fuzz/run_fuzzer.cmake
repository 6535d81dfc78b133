# Runs one libFuzzer target for SECONDS seconds from a fresh copy of its seed corpus:
#   cmake -DFUZZER=<fuzz_target> -DCORPUS=<seed folder> -DSCRATCH=<scratch folder> -DSECONDS=10
#         -P run_fuzzer.cmake
# The inputs it finds go to SCRATCH/corpus, a crash's input to SCRATCH/ (crash-<hash>); the seed
# folder is left as it is. Fails when the fuzzer finds a crash, a leak or a failed check.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/corpus)
file(GLOB seeds ${CORPUS}/*)
file(COPY ${seeds} DESTINATION ${SCRATCH}/corpus)
execute_process(
    COMMAND ${FUZZER} -max_total_time=${SECONDS} -print_final_stats=1
            -artifact_prefix=${SCRATCH}/ ${SCRATCH}/corpus
    WORKING_DIRECTORY ${SCRATCH}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}); the input is in ${SCRATCH}/")
endif()
