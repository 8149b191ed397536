/* own_network PROGRAM [ARG...]: runs PROGRAM in a network of its own, with only a loopback
 * interface that is up. Tests that use the game port run through it, so each sees its own port
 * 2778 (TCP and UDP) and several can run side by side; whatever they start inherits the network.
 * An X server outside is still reached through its socket file. */
#define _GNU_SOURCE
#include <net/if.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: own_network PROGRAM [ARG...]\n");
    return 2;
  }
  /* No fallback to the machine's network: the test would then share the port unlocked. */
  if (unshare(CLONE_NEWNET) != 0) {
    perror("own_network: unshare");
    return 1;
  }
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  struct ifreq ifr;
  memset(&ifr, 0, sizeof ifr);
  strcpy(ifr.ifr_name, "lo");
  if (s < 0 || ioctl(s, SIOCGIFFLAGS, &ifr) != 0) {
    perror("own_network: loopback");
    return 1;
  }
  ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
  if (ioctl(s, SIOCSIFFLAGS, &ifr) != 0) {
    perror("own_network: loopback up");
    return 1;
  }
  close(s);
  execvp(argv[1], argv + 1);
  perror("own_network: exec");
  return 127;
}
