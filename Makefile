# Two entry points: `make run` and `make test`. Everything else is a helper.
# ccache is used when installed (CMakeLists.txt sets the compiler launcher).
JOBS      ?= $(shell nproc)
# Tests run one job more than JOBS: the tests that wait on a window, a
# child process or a sound server leave their core idle meanwhile. (The
# fuzzers, busy throughout, run JOBS at a time.)
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 1 )))
BUILD     ?= build
ASAN      ?= build-asan
STRESS    ?= build-gcstress
SOAK      ?= build-soak
TSAN      ?= build-tsan
GENERATOR := -G Ninja
DEMO      ?= $(CURDIR)/demo
# The test stages' builds keep line tables only (-g1): a failure's stack
# trace names files and lines; a debugger session wants a build of its own.
LINES     := -DBRAMBLE_DEBUG_LINES=ON

.PHONY: all deps build play asan stress fuzz test test-plain test-asan test-stress test-fuzz soak tsan run run-display demo-data bench-idle clean

all: build

deps:
	@./scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LINES)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# What `make run` needs and nothing more: the program, the sound server and
# the demo-data tool (cmake target `play`), in the same folder as `build`.
play: deps $(BUILD)/build.ninja
	@echo "building BrambleGame, SoundPump and make-demo-data in $(BUILD)/ ($(JOBS) jobs)"
	cmake --build $(BUILD) -j $(JOBS) --target play

# The sanitizer and stress builds build what ctest runs (the target
# `tests`): no benchmark, no fuzz seeder, no tool no test runs. The
# sanitizer build is a clang debug build (assertions on) at -O1: the
# sanitizers keep every check, and the suite runs in well under half of
# -O0's time. It is also the fuzzers' build: every object carries
# libFuzzer's coverage instrumentation (BRAMBLE_FUZZ), so the fuzz stage
# compiles only the fuzzers' own sources and links them in the same folder.
ASAN_OPT  := "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g"
$(ASAN)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(ASAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug $(ASAN_OPT) -DBRAMBLE_SANITIZE=ON -DBRAMBLE_FUZZ=ON -DBRAMBLE_BENCH=OFF $(LINES)

asan: deps $(ASAN)/build.ninja
	cmake --build $(ASAN) -j $(JOBS) --target tests

$(STRESS)/build.ninja:
	cmake -S . -B $(STRESS) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAMBLE_GC_STRESS=ON -DBRAMBLE_BENCH=OFF -DBRAMBLE_ONLY="" $(LINES)

# The stress stage runs the suite with a collection at every allocation.
# Only the runtime library is compiled differently (its flags are
# otherwise the plain build's), so the rest comes from the compiler cache
# of the plain build; the tests whose programs hold no runtime ran as they
# would here in the plain stage, and this build leaves them out.
stress: deps $(STRESS)/build.ninja
	cmake --build $(STRESS) -j $(JOBS) --target tests

# The fuzzers and their seed writers are built in the sanitizer build's
# folder (after `make asan` only their own sources are compiled).
FUZZ_SECONDS ?= 10
FUZZ_ONLY    ?= .

fuzz: deps $(ASAN)/build.ninja
	cmake -S . -B $(ASAN) -DBRAMBLE_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	cmake --build $(ASAN) -j $(JOBS) --target fuzzers

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS)

# The fuzzers (label fuzz) share the folder; they run in their own stage.
test-asan: asan
	ctest --test-dir $(ASAN) --output-on-failure -j $(TEST_JOBS) -LE '^fuzz$$'

test-stress: stress
	ctest --test-dir $(STRESS) --output-on-failure -j $(TEST_JOBS)

# Each libFuzzer target runs for FUZZ_SECONDS; FUZZ_ONLY picks targets by
# name (make test-fuzz FUZZ_ONLY=sprite FUZZ_SECONDS=600).
test-fuzz: fuzz
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) -L '^fuzz$$' -R '$(FUZZ_ONLY)' 

# Long seeded random runs of every demo level and the whole program, with
# AddressSanitizer and a collection at every allocation over the whole tree
# (not narrowed like the stress stage). Not part of `make test`.
$(SOAK)/build.ninja:
	cmake -S . -B $(SOAK) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAMBLE_GC_STRESS=ON -DBRAMBLE_SANITIZE=ON -DBRAMBLE_SOAK=ON -DBRAMBLE_BENCH=OFF -DBRAMBLE_ONLY=""

soak: deps $(SOAK)/build.ninja
	cmake --build $(SOAK) -j $(JOBS) --target game_soak_test
	ctest --test-dir $(SOAK) --output-on-failure -j $(JOBS) -L soak

# ThreadSanitizer over every label whose code runs threads (not part of
# `make test`). Each process, children included, logs to its own file under
# $(TSAN)/tsan-logs; exitcode=0 keeps each test's own verdict, and the run
# fails when a test fails or any log holds a report. tests/tsan.supp names
# the uninstrumented system libraries whose reports are not ours.
TSAN_LABELS := runtime|javalib|io|shell|media|net|soundpump|sprite|game|world|behaviour|screens|game_e2e
TSAN_LOGS   := $(abspath $(TSAN))/tsan-logs

$(TSAN)/build.ninja:
	cmake -S . -B $(TSAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAMBLE_TSAN=ON -DBRAMBLE_BENCH=OFF \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"

tsan: deps $(TSAN)/build.ninja
	cmake --build $(TSAN) -j $(JOBS)
	@rm -rf $(TSAN_LOGS) && mkdir -p $(TSAN_LOGS)
	@status=0; \
	TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp halt_on_error=0 second_deadlock_stack=1 history_size=4 exitcode=0 log_path=$(TSAN_LOGS)/tsan log_exe_name=1" \
	  ctest --test-dir $(TSAN) --output-on-failure -j $(JOBS) -L '^($(TSAN_LABELS))$$' || status=$$?; \
	reports=$$(grep -l -E '^(WARNING|ERROR): ThreadSanitizer' $(TSAN_LOGS)/* 2>/dev/null); \
	if [ -n "$$reports" ]; then \
	  echo "ThreadSanitizer reports outside tests/tsan.supp:"; \
	  for f in $$reports; do echo "  $$f: $$(grep -c -E '^(WARNING|ERROR): ThreadSanitizer' $$f)"; done; \
	  status=1; \
	else echo "tsan: no ThreadSanitizer report"; fi; \
	exit $$status

# Runs the stages in order (build included in each stage's time), stops at
# the first that fails, and prints every finished stage's time at the end.
STAGES := plain asan stress fuzz

test:
	@times=""; status=0; \
	for s in $(STAGES); do \
	  start=$$(date +%s); \
	  $(MAKE) --no-print-directory test-$$s || status=$$?; \
	  times="$$times$$s $$(( $$(date +%s) - start ))\n"; \
	  [ $$status -eq 0 ] || break; \
	done; \
	printf "\nmake test stage times (JOBS=$(JOBS)):\n"; \
	printf "$$times" | awk '{ printf "  %-7s %3d min %02d s\n", $$1, $$2 / 60, $$2 % 60; t += $$2 } \
	  END { printf "  %-7s %3d min %02d s\n", "total", t / 60, t % 60 }'; \
	exit $$status

demo-data: play
	$(BUILD)/tools/make-demo-data $(DEMO)

# The game on the demo data. A BRAMBLE_DEVICE_ROOT set in the shell is set
# aside (it seldom holds the game's data); `make run DEVICE_ROOT=DIR` picks
# another device root on purpose.
DEVICE_ROOT ?= $(DEMO)/device

# With no display to show the game on (and no SDL_VIDEODRIVER chosen, such
# as offscreen) the game would run unseen: one line says so, before any build.
run-display:
	@if [ -z "$$SDL_VIDEODRIVER" ] && [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set): run it in a desktop session, or with SDL_VIDEODRIVER=offscreen to run it unseen"; \
	  exit 1; \
	fi

run: run-display play demo-data
	@if [ -n "$$BRAMBLE_DEVICE_ROOT" ] && [ "$$BRAMBLE_DEVICE_ROOT" != "$(DEVICE_ROOT)" ]; then \
	  echo "make run: BRAMBLE_DEVICE_ROOT=$$BRAMBLE_DEVICE_ROOT from the shell is set aside; the device root is $(DEVICE_ROOT) (make run DEVICE_ROOT=DIR picks another)"; \
	fi
	BRAMBLE_DEVICE_ROOT=$(DEVICE_ROOT) $(BUILD)/shell/BrambleGame

# What the game costs in a window on a private X server (needs Xvfb): the
# start against a minimal SDL program, the title, stage 3 standing and
# played, the game stepped aside, the sound server's share, each beside
# anchors measured in the same run.
bench-idle: play
	cmake --build $(BUILD) -j $(JOBS) --target bramble-kit bench-idle-tools
	sh bench/idle/idle_share.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) $(STRESS) $(SOAK) $(TSAN)
