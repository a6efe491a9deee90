# Shared by scripts/run, scripts/test and .ci/run: installs the Debian packages
# the build and the tests need, only when one of them is missing.
zl_packages="cmake g++ ninja-build ccache pkg-config qt6-base-dev qt6-base-dev-tools \
qt6-serialport-dev qt6-multimedia-dev libgtest-dev libgmock-dev libbenchmark-dev \
lld fonts-dejavu-core fonts-liberation fonts-liberation2 fonts-droid-fallback socat xvfb xauth openbox x11-utils xdotool libxcb1-dev poppler-utils clang libclang-rt-14-dev \
python3-aiosmtpd openssl dosfstools mtools"

zl_install_deps() {
    local missing=()
    local p
    for p in $zl_packages; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

zl_jobs() { nproc 2>/dev/null || echo 2; }

# Configures a build folder once. $1 = folder, rest = cmake options.
zl_configure() {
    local dir="$1"; shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$zl_root" -B "$dir" -G Ninja "$@"
    fi
}

# Configures (once) and builds everything in one build folder (the program,
# the tests, the benchmarks, the fuzz targets and the tools). $1 = folder,
# rest = cmake options.
zl_build() {
    zl_configure "$@"
    cmake --build "$1" -j "$(zl_jobs)"
}

# The cache keeps its check of headers changed while a compile runs (a stash
# or a checkout during a build would otherwise store an object under the wrong
# headers).
export CCACHE_SLOPPINESS="pch_defines,time_macros"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths below the checkout are hashed relative to it, so several checkouts of
# the project share one cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-${zl_root:-$PWD}}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
