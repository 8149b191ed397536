// The tick flag, the two tick sources, and the wait for a tick.
#include "core/frame_timer.h"

#include "core/clock.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>

#include <errno.h>
#include <signal.h>
#include <sys/time.h>
#include <time.h>

volatile uint8_t tick_flag;

namespace {

constexpr int64_t NS_PER_SECOND = 1000000000;

bool own_timer_running;
bool clock_running;
int64_t ticks_per_second;
int64_t clock_start_ns;
int64_t ticks_taken; // the loop has taken every tick up to this one; tick 0 is the start

void on_alarm(int) { tick_callback(); }

// Allegro's X11 background thread handles the window's events (the keys among them) once every
// 10 ms, but looks at its clock every 1 ms to know when: a thousand wake-ups a second, each a
// switch of threads. A callback of ours in that round rests it just under the 10 ms, so it wakes
// about twice a round and still handles the events every 10 ms. While it rests, Allegro's
// callback lock is held: adding or removing a background callback waits at most that long.
constexpr long BACKGROUND_REST_NS = 9000000;
bool background_paced;
void pace_background(int) {
  struct timespec t = {0, BACKGROUND_REST_NS};
  nanosleep(&t, nullptr);
}

} // namespace

void tick_callback() { tick_flag = 1; }

int64_t tick_due_ns(int64_t start_ns, int64_t fps, int64_t tick) {
  // Whole seconds and the rest apart, so a long run cannot overflow: tick % fps * 10^9 < 2^63.
  return start_ns + tick / fps * NS_PER_SECOND + tick % fps * NS_PER_SECOND / fps;
}

int64_t ticks_passed(int64_t start_ns, int64_t fps, int64_t now_ns) {
  if (now_ns < start_ns)
    return 0;
  // Tick k is due by `now` when k * 10^9 < (since + 1) * fps, the due time being rounded down.
  const int64_t after = now_ns - start_ns + 1;
  const int64_t rest = after % NS_PER_SECOND * fps;
  const int64_t whole = after / NS_PER_SECOND * fps;
  return rest == 0 ? whole - 1 : whole + (rest - 1) / NS_PER_SECOND;
}

int frame_timer_start(int fps, bool own_timer) {
  if (fps <= 0)
    return 1;
  tick_flag = 0;
  if (!own_timer) {
    ticks_per_second = fps;
    clock_start_ns = monotonic_ns();
    ticks_taken = 0;
    clock_running = true;
    if (!background_paced && system_driver && system_driver->id == SYSTEM_XWINDOWS && _unix_bg_man &&
        _unix_bg_man->multi_threaded)
      background_paced = _unix_bg_man->register_func(pace_background) == 0;
    return 0;
  }
  const int64_t period_ns = NS_PER_SECOND / fps;
  struct sigaction sa = {};
  sa.sa_handler = on_alarm;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART; // blocking sends and reads carry on across ticks
  if (sigaction(SIGALRM, &sa, nullptr) != 0)
    return 1;
  struct itimerval every = {};
  every.it_interval.tv_sec = static_cast<time_t>(period_ns / NS_PER_SECOND);
  every.it_interval.tv_usec = static_cast<suseconds_t>((period_ns % NS_PER_SECOND) / 1000);
  every.it_value = every.it_interval;
  if (setitimer(ITIMER_REAL, &every, nullptr) != 0)
    return 1;
  own_timer_running = true;
  return 0;
}

void frame_timer_stop() {
  clock_running = false;
  if (background_paced)
    _unix_bg_man->unregister_func(pace_background);
  background_paced = false;
  if (own_timer_running) {
    struct itimerval off = {};
    setitimer(ITIMER_REAL, &off, nullptr);
    signal(SIGALRM, SIG_IGN);
  }
  own_timer_running = false;
}

void wait_for_tick() {
  if (own_timer_running) {
    // The timer's signal wakes the sleep exactly at the tick: one wake-up per frame. SIGALRM is
    // blocked while the flag is tested, so a tick cannot slip in between the test and the sleep.
    sigset_t alarm, previous;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    sigprocmask(SIG_BLOCK, &alarm, &previous);
    while (!tick_flag)
      sigsuspend(&previous);
    tick_flag = 0;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return;
  }
  if (!clock_running)
    return;
  const int64_t now = monotonic_ns();
  const int64_t passed = ticks_passed(clock_start_ns, ticks_per_second, now);
  if (passed > ticks_taken) {
    // The next tick came while the frame worked: taken at once, and any more since are lost, as
    // with a flag that was already set.
    ticks_taken = passed;
    return;
  }
  ticks_taken++;
  const int64_t due = tick_due_ns(clock_start_ns, ticks_per_second, ticks_taken);
  struct timespec until = {static_cast<time_t>(due / NS_PER_SECOND), static_cast<long>(due % NS_PER_SECOND)};
  // One sleep to the tick's own time; a signal's early wake-up sleeps again to the same time.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}
