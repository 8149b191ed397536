// A host behind a home router: Debian's miniupnpd in a namespace that routes with NAT
// (nftables) between a "home" namespace (the host) and an "internet" namespace (the list server
// and a client). With UPnP the host's ports are forwarded while it runs, the list server lists it
// at the router's address, a client joins through the mapping, and the mapping is gone once the
// host has left. Without UPnP the same host is not reached, says so, and is never listed.
#include "netlab.h"
#include "process.h"
#include "raw_peer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *MINIUPNPD = "/usr/sbin/miniupnpd";
constexpr const char *NFT = "/usr/sbin/nft";
constexpr const char *ROUTER_OUTSIDE = "11.7.0.1"; // the router's internet address
constexpr const char *LIST_HOST = "11.7.0.2";      // the list server and the client

// The router's tables: everything forwarded, the outgoing traffic masqueraded, and the chains
// miniupnpd fills with its forwarding rules.
constexpr const char *ROUTER_RULES = R"(table inet filter {
  chain forward { type filter hook forward priority 0; policy accept; jump miniupnpd; }
  chain miniupnpd { }
  chain prerouting { type nat hook prerouting priority -100; policy accept; jump prerouting_miniupnpd; }
  chain postrouting { type nat hook postrouting priority 100; policy accept; jump postrouting_miniupnpd; oifname "wan0" masquerade; }
  chain prerouting_miniupnpd { }
  chain postrouting_miniupnpd { }
}
)";

std::string miniupnpd_config(const std::string &dir) {
  return "ext_ifname=wan0\nlistening_ip=lan0\nhttp_port=0\nenable_natpmp=no\nenable_upnp=yes\nsecure_mode=yes\n"
         "system_uptime=no\nuuid=3b1ef07e-4b5c-4e43-9d9f-1c0de0c0ffee\nlease_file=" +
         dir +
         "/leases\nupnp_table_name=filter\nupnp_nat_table_name=filter\nupnp_forward_chain=miniupnpd\n"
         "upnp_nat_chain=prerouting_miniupnpd\nupnp_nat_postrouting_chain=postrouting_miniupnpd\n"
         "allow 1024-65535 192.168.77.0/24 1024-65535\ndeny 0-65535 0.0.0.0/0 0-65535\n";
}

bool connect_to(int fd, const char *dotted, int port) {
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, dotted, &to.sin_addr);
  return connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0;
}

class HomeRouter : public testing::Test {
protected:
  void SetUp() override {
    if (!netlab_available() || access(MINIUPNPD, X_OK) != 0 || access(NFT, X_OK) != 0)
      GTEST_SKIP() << "needs root, miniupnpd and nftables";
    lab = std::make_unique<NetLab>("up");
    ASSERT_TRUE(lab->pair("home", "eth0", "192.168.77.2/24", "router", "lan0", "192.168.77.1/24")) << lab->error;
    ASSERT_TRUE(lab->pair("router", "wan0", "11.7.0.1/24", "net", "eth0", "11.7.0.2/24")) << lab->error;
    ASSERT_TRUE(lab->run("home", {"/usr/sbin/ip", "route", "add", "default", "via", "192.168.77.1"})) << lab->error;
    ASSERT_TRUE(lab->run("router", {"/usr/sbin/sysctl", "-qw", "net.ipv4.ip_forward=1"})) << lab->error;
    dir = scratch_dir("grubo-upnp");
    std::ofstream(dir + "/rules.nft") << ROUTER_RULES;
    std::ofstream(dir + "/miniupnpd.conf") << miniupnpd_config(dir);
    ASSERT_TRUE(lab->run("router", {NFT, "-f", dir + "/rules.nft"})) << lab->error;
    router = spawn_child(lab->in("router", {MINIUPNPD, "-d", "-f", dir + "/miniupnpd.conf", "-P", dir + "/pid"}));
    list = spawn_child(lab->in("net", {GRUBO_RUN_DIR "/grubo-list", "-expiry", "3"}));
    ASSERT_TRUE(wait_for_output(list, "listing games", 10000)) << list.err;
  }
  void TearDown() override {
    for (Child *c : {&host, &list, &router})
      kill_child(*c);
    lab.reset();
    remove_folder(folder);
    remove_folder(dir);
  }
  void start_host(bool upnp) {
    remove_folder(folder);
    folder = make_game_folder();
    put_settings_first(folder, std::string("UPnP=") + (upnp ? "1" : "0") + "\nListServer=" + LIST_HOST +
                                   "\nListHeartbeat=1\nMap=Pit\n");
    SpawnOptions o;
    o.cwd = folder;
    o.env.push_back("DISPLAY=");
    host = spawn_child(lab->in("home", {folder + "/Grubo!", "-dedicated"}), o);
  }
  // The router's forwarding rules for the game port.
  std::string forwarding() {
    Child c = spawn_child(lab->in("router", {NFT, "list", "chain", "inet", "filter", "prerouting_miniupnpd"}));
    wait_child(c, 10000);
    drain(c);
    return c.out;
  }
  std::string listing() { return lab->http_get("net", LIST_HOST, 2780, "/servers.json", 3000); }

  std::unique_ptr<NetLab> lab;
  std::string dir, folder;
  Child router, list, host;
};

TEST_F(HomeRouter, TheRouterForwardsWhileTheHostRunsAndAClientJoinsThroughIt) {
  start_host(true);
  std::string reached = std::string("Reachable from the internet at ") + ROUTER_OUTSIDE + ":2778";
  ASSERT_TRUE(wait_for_output(host, reached, 20000)) << host.out << host.err << router.err;
  EXPECT_NE(host.out.find("UPnP: the router forwards TCP and UDP port 2778 to this computer from 11.7.0.1"),
            std::string::npos)
      << host.out;
  EXPECT_EQ(host.out.find("Not reachable"), std::string::npos) << host.out;
  std::string rules = forwarding();
  EXPECT_NE(rules.find("@nh,72,8 0x6 th dport 2778 dnat ip to 192.168.77.2:2778"), std::string::npos) << rules;
  EXPECT_NE(rules.find("@nh,72,8 0x11 th dport 2778 dnat ip to 192.168.77.2:2778"), std::string::npos) << rules;
  std::string json = listing();
  EXPECT_NE(json.find(std::string("{\"address\":\"") + ROUTER_OUTSIDE + "\",\"port\":2778,"), std::string::npos)
      << json;

  // A client on the internet joins the game at the router's address.
  RawPeer client;
  client.fd = lab->socket_in("net", SOCK_STREAM);
  ASSERT_TRUE(connect_to(client.fd, ROUTER_OUTSIDE, 2778)) << strerror(errno);
  ASSERT_EQ(client.take(25).size(), 25u); // LevelName and GameSettings
  client.send_bytes(join_name(0, "Ann"));
  ASSERT_EQ(client.take(28).size(), 28u); // PlayerInfo, PlayerCount, YourSlot
  client.close_now();

  signal_child(host, SIGTERM);
  EXPECT_EQ(wait_child(host, 10000), 0) << host.out;
  rules = forwarding();
  EXPECT_EQ(rules.find("2778"), std::string::npos) << rules;
}

TEST_F(HomeRouter, WithoutUpnpTheHostIsNotReachedAndNeverListed) {
  start_host(false);
  ASSERT_TRUE(wait_for_output(host, "Not reachable from the internet: the list server got no answer", 20000))
      << host.out << host.err;
  // Its heartbeats went out through the router, but the query could not come in.
  EXPECT_EQ(listing().find("\"address\""), std::string::npos);
  EXPECT_EQ(host.out.find("Reachable from"), std::string::npos) << host.out;
  EXPECT_EQ(forwarding().find("2778"), std::string::npos);
}

} // namespace
