# The two commands of the README. Both install what a fresh machine lacks first.
.PHONY: deps configure build test run bench sanitize

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake --preset default

build: configure
	cmake --build --preset default

test: build
	ctest --preset default

run: build
	build/fcp-collatix

bench: build
	@for b in build/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Every test once more, built with AddressSanitizer and UndefinedBehaviorSanitizer;
# any finding ends the test with a failure.
sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize
