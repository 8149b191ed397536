// The tick flag, its two timer sources, and the wait for it.
#include "core/frame_timer.h"

#include "core/clock.h"

#include <allegro.h>
#include <signal.h>
#include <sys/time.h>
#include <time.h>

volatile uint8_t tick_flag;

namespace {

bool own_timer_running;
bool allegro_timer_running;
int64_t period_ns;
int64_t last_tick_seen_ns; // when the loop last found the flag set; the next tick is due a period later

constexpr int64_t COARSE_MARGIN_NS = 1500000; // wake this long before the tick is due
constexpr int64_t FINE_STEP_NS = 200000;      // then poll at this step

void sleep_ns(int64_t ns) {
  struct timespec t = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  nanosleep(&t, nullptr); // an early wake-up (the dedicated timer's signal) is harmless
}

void on_alarm(int) { tick_flag = 1; }

} // namespace

void tick_callback() { tick_flag = 1; }
END_OF_FUNCTION(tick_callback)

int frame_timer_start(int fps, bool own_timer) {
  if (fps <= 0)
    return 1;
  period_ns = 1000000000 / fps;
  tick_flag = 0;
  last_tick_seen_ns = 0;
  if (!own_timer) {
    LOCK_VARIABLE(tick_flag);
    LOCK_FUNCTION(tick_callback);
    if (install_int_ex(tick_callback, BPS_TO_TIMER(fps)) != 0)
      return 1;
    allegro_timer_running = true;
    return 0;
  }
  struct sigaction sa = {};
  sa.sa_handler = on_alarm;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART; // blocking sends and reads carry on across ticks
  if (sigaction(SIGALRM, &sa, nullptr) != 0)
    return 1;
  struct itimerval every = {};
  every.it_interval.tv_sec = static_cast<time_t>(period_ns / 1000000000);
  every.it_interval.tv_usec = static_cast<suseconds_t>((period_ns % 1000000000) / 1000);
  every.it_value = every.it_interval;
  if (setitimer(ITIMER_REAL, &every, nullptr) != 0)
    return 1;
  own_timer_running = true;
  return 0;
}

void frame_timer_stop() {
  if (allegro_timer_running)
    remove_int(tick_callback);
  allegro_timer_running = false;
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
  for (;;) {
    int64_t now = monotonic_ns();
    if (tick_flag) {
      tick_flag = 0;
      last_tick_seen_ns = now;
      return;
    }
    int64_t left = last_tick_seen_ns + period_ns - now;
    sleep_ns(left > COARSE_MARGIN_NS + FINE_STEP_NS ? left - COARSE_MARGIN_NS : FINE_STEP_NS);
  }
}
