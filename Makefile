# The two commands of the README. Both install what a fresh machine lacks first.
.PHONY: deps configure build test run bench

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
