# make run        install what running needs, build the two programs, start the calculator
# make test       install what testing needs, check the formatting, build warning-free,
#                 run every test (plain and sanitizer builds) and each fuzz target for 10 s
# make bench      install what is missing, build, run the benchmarks
# make fuzz       install what is missing, build, run each fuzz target FUZZ_SECONDS (60)
# make install    build the programs, install them into $(DESTDIR)$(PREFIX);
#                 PREFIX is /usr/local unless given
# make uninstall  remove what make install installed with the same PREFIX and DESTDIR
# make package    build the programs, make the Debian packages
#                 build-release/zorvan-cli_<version>_<arch>.deb (the terminal program)
#                 and build-release/zorvan_<version>_<arch>.deb (the calculator), and
#                 build-windows-release/zorvan-windows-<version>-x86_64.zip and
#                 zorvan-windows-<version>-x86_64-setup.exe, the installer (the
#                 Windows programs)
# make windows    cross-build zorvan-cli.exe and its tests for 64-bit Windows into
#                 build-windows/ (make test runs the tests there under wine)
#
# Each target installs the Debian packages it needs (scripts/install-deps).

BUILD_DIR     ?= build
SANITIZE_DIR  ?= build-sanitize
FUZZ_DIR      ?= build-fuzz
RELEASE_DIR   ?= build-release
WINDOWS_DIR   ?= build-windows
WINDOWS_RELEASE_DIR ?= build-windows-release
MANIFEST_DIR  ?= install-manifests
FUZZ_SECONDS  ?= 60
JOBS          ?= $(shell nproc)
GENERATOR     := -G Ninja
PREFIX        ?= /usr/local

# The distribution's hardening flags, as Debian builds its packages: PIE,
# stack protector, fortify, relro and bind-now. Fortify at level 3 (GCC 12 and
# glibc 2.36 have it), which checks copies into buffers whose size is known at
# run time only: at Debian 12's level 2 each copy in the calculator is proven
# safe when compiled or beyond the check, so none would be checked. Read when
# a recipe runs, after install-deps has brought dpkg-buildflags.
buildflags = DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CPPFLAGS_MAINT_STRIP=-D_FORTIFY_SOURCE=2 \
             DEB_CPPFLAGS_MAINT_APPEND=-D_FORTIFY_SOURCE=3 dpkg-buildflags --get
HARDENING  = -DCMAKE_CXX_FLAGS="$(shell $(buildflags) CPPFLAGS) $(shell $(buildflags) CXXFLAGS)" \
             -DCMAKE_EXE_LINKER_FLAGS="$(shell $(buildflags) LDFLAGS)"

DEPS_SETS := run package bench fuzz windows test

.PHONY: $(addprefix deps-,$(DEPS_SETS)) format-check build build-sanitize build-fuzz release \
        windows windows-release test run bench fuzz install uninstall package clean
# The steps run one after another (the builds inside them run in parallel),
# so that no two install the same packages at once.
.NOTPARALLEL:

$(addprefix deps-,$(DEPS_SETS)):
	@scripts/install-deps $(@:deps-%=%)

# The tests and the benchmarks, built as the package's programs are; for
# make test, with the package checks too.
PACKAGE_CHECKS := OFF
test: PACKAGE_CHECKS := ON
build: deps-bench
	cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVAN_WERROR=ON \
		-DBUILD_TESTING=ON -DZORVAN_BENCH=ON -DZORVAN_PACKAGE_CHECKS=$(PACKAGE_CHECKS) $(HARDENING)
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-sanitize: deps-bench
	cmake -S . -B $(SANITIZE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DZORVAN_SANITIZE=ON -DBUILD_TESTING=ON -DZORVAN_BENCH=OFF \
		-DZORVAN_WERROR=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

build-fuzz: deps-fuzz
	cmake -S . -B $(FUZZ_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DZORVAN_FUZZ=ON -DZORVAN_BENCH=OFF -DBUILD_TESTING=OFF -DZORVAN_WERROR=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# For 64-bit Windows with MinGW-w64, its tests too; the flags are the
# toolchain's and the build's own (cmake/windows_build.cmake), not Debian's.
windows: deps-windows
	cmake -S . -B $(WINDOWS_DIR) $(GENERATOR) --toolchain cmake/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVAN_WERROR=ON -DBUILD_TESTING=ON
	cmake --build $(WINDOWS_DIR) -j $(JOBS)

# The Windows programs alone, for the zip and the installer, built as the
# tested ones are.
windows-release: deps-package
	cmake -S . -B $(WINDOWS_RELEASE_DIR) $(GENERATOR) --toolchain cmake/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(WINDOWS_RELEASE_DIR) -j $(JOBS)

# The two programs alone, for running, installing and packaging.
release: deps-run
	cmake -S . -B $(RELEASE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DZORVAN_BENCH=OFF \
		$(HARDENING)
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# Every C++ file as .clang-format lays it out, or the test fails. One
# version on every release (install-deps brings it): each lays code out a
# little differently. And no include climbs a folder ("../"): a quoted include
# resolves beside its file first, so one would reach past the layers the
# build otherwise holds every include to.
format-check: deps-test
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-22 --dry-run --Werror
	@! git grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*\.\./' -- '*.cpp' '*.h' || \
		{ echo 'format-check: the includes above climb a folder; name the header by its layer (layer/file.h)' >&2; false; }

# The short fuzz runs keep the targets alive; `make fuzz` runs them longer.
# The Windows tests run under wine, in one session that ends with them.
test: deps-test format-check build build-sanitize build-fuzz windows
	fuzz/run_fuzzers.sh $(FUZZ_DIR) 10
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)
	ctest --test-dir $(WINDOWS_DIR) --output-on-failure -j $(JOBS); \
		status=$$?; scripts/wine-run --end $(WINDOWS_DIR)/wine; exit $$status

fuzz: build-fuzz
	fuzz/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

run: release
	$(RELEASE_DIR)/bin/zorvan

bench: build
	$(BUILD_DIR)/bin/zorvan_bench
	$(BUILD_DIR)/bin/zorvan_startup_bench
	$(BUILD_DIR)/bin/zorvan_clipboard_bench
	$(BUILD_DIR)/bin/zorvan_wayland_clipboard_bench

install: release
	packaging/source_install.sh install "$(DESTDIR)" "$(PREFIX)" $(MANIFEST_DIR) $(RELEASE_DIR)

uninstall:
	packaging/source_install.sh uninstall "$(DESTDIR)" "$(PREFIX)" $(MANIFEST_DIR)

# Every time in the packages is the release's, as dpkg takes it: the builder's
# SOURCE_DATE_EPOCH, or else the top entry of the changelog's.
package: deps-package release windows-release
	export SOURCE_DATE_EPOCH=$${SOURCE_DATE_EPOCH:-$$(dpkg-parsechangelog --file packaging/changelog --show-field Timestamp)} && \
		(cd $(RELEASE_DIR) && cpack) && \
		cmake --build $(WINDOWS_RELEASE_DIR) --target zorvan_zip zorvan_installer

clean:
	scripts/wine-run --end $(WINDOWS_DIR)/wine
	scripts/wine-run --end $(WINDOWS_DIR)/wine-installer
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(RELEASE_DIR) $(WINDOWS_DIR) $(WINDOWS_RELEASE_DIR)
