# Sourced by the sanitizer scripts: the two clang build trees they share.
#   build-asan: AddressSanitizer and UndefinedBehaviorSanitizer (and libFuzzer's coverage), for
#               the unit tests and the fuzzer;
#   build-tsan: ThreadSanitizer, for the concurrency tests.

# Every report halts, except the framework's one known harmless case that the suppression file
# names, whose check is made recoverable so that it can be suppressed.
asanFlags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize-recover=nonnull-attribute -fno-omit-frame-pointer"
ubsanOptions="halt_on_error=1:print_stacktrace=1:suppressions=$(pwd)/tests/sanitizers/ubsan.supp"
tsanFlags="-fsanitize=thread -fno-omit-frame-pointer"

configureSanitizerBuild ()
{
    folder=$1
    compileFlags=$2
    linkFlags=$3
    shift 3
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
          -DCMAKE_C_FLAGS="$compileFlags" -DCMAKE_CXX_FLAGS="$compileFlags" \
          -DCMAKE_EXE_LINKER_FLAGS="$linkFlags" "$@" > /dev/null
}

configureAsan ()
{
    configureSanitizerBuild build-asan "$asanFlags -fsanitize=fuzzer-no-link" "$asanFlags" \
                            -DKELDORIX_BUILD_TESTS=ON -DKELDORIX_BUILD_FUZZER=ON
}

configureTsan ()
{
    configureSanitizerBuild build-tsan "$tsanFlags" "$tsanFlags" \
                            -DKELDORIX_BUILD_TESTS=OFF -DKELDORIX_BUILD_CONCURRENCY_TESTS=ON
}
