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
	@if [ -x build/fcp-collatix ]; then build/fcp-collatix; else echo "The application window is not built yet: run 'make test' for the engine."; fi

# Each benchmark closes with its table of ratios and goals; a missed goal fails the target.
bench: build
	@status=0; for b in build/bench/bench_*; do if [ -x "$$b" ]; then "$$b" || status=1; fi; done; exit $$status
