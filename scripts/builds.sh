# Sourced by the scripts: the build folders and how each is configured, so
# the demo and the tests share one set of builds.
native=build/native
win32=build/win32
fuzz=build/fuzz
# The end-to-end tests take this port and the next (one a slot); another
# checkout on the same machine picks ports of its own.
api_port=${QUORIX_TEST_API_PORT:-18080}
jobs=$(nproc)

configure_native() {
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Debug -DQUORIX_SANITIZE=ON >/dev/null
}

configure_win32() {
  cmake -S . -B "$win32" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
    -DQUORIX_API_HOST=127.0.0.1 -DQUORIX_API_PORT="$api_port" \
    -DQUORIX_STAND_IN_API="$PWD/$native/tools/stand_in_api/stand_in_api" >/dev/null
}

configure_fuzz() {
  CC=clang CXX=clang++ cmake -S . -B "$fuzz" -DQUORIX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

# Benchmarks: optimised, without sanitizers; the Windows program talks to the
# stand-in API on `bench_port`.
bench_native=build/bench-native
bench_win32=build/bench-win32
bench_port=${QUORIX_BENCH_API_PORT:-18092}

configure_bench_native() {
  cmake -S . -B "$bench_native" -DCMAKE_BUILD_TYPE=Release >/dev/null
}

configure_bench_win32() {
  cmake -S . -B "$bench_win32" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release \
    -DQUORIX_API_HOST=127.0.0.1 -DQUORIX_API_PORT="$bench_port" >/dev/null
}
