# The two commands of the README. Both install what a fresh machine lacks first;
# run builds the program alone (with the resources it reads), test builds everything.
.PHONY: deps configure build program test run bench sanitize

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake --preset default

build: configure
	cmake --build --preset default

program: configure
	cmake --build --preset default --target fcp-collatix

test: build
	ctest --preset default

run: program
	build/fcp-collatix

# Each benchmark closes with its table of ratios and goals; a missed goal fails the target.
bench: build
	@status=0; for b in build/bench/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || status=1; fi; done; exit $$status

# Every test once more, built with AddressSanitizer and UndefinedBehaviorSanitizer;
# any finding ends the test with a failure.
sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize
