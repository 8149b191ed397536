// A stand-in for a server's LAN answering: the datagrams written out byte by byte, apart from the
// launcher's own codec, and a socket that answers well-formed queries with them.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

// What an answer says; the defaults are a playing host's game in its lobby.
struct StandInGame {
  int state = 0;
  int game_type = 1;
  int teamplay = 0;
  int players = 1;
  int capacity = 8;
  int flags = 2; // bit 0 dedicated, bit 1 a new player can join now
  QByteArray server_name = "Anna";
  QByteArray level_name = "Cavern";
  int tcp_port = 2778;
};

// The 57 bytes of the answer for `game`; names longer than 21 bytes are cut to 21.
QByteArray answer_datagram(const StandInGame &game);
// The 64 bytes of a well-formed query.
QByteArray query_datagram();

// Answers each well-formed query that reaches `address`:`port` (0: a free port) with the answer
// for `game`, once, to the query's source; counts what it received. `also_from`, when set,
// sends a second answer (`second`) from that address too, as a second computer would.
class StandInAnswerer : public QObject {
public:
  StandInAnswerer(const QHostAddress &address, quint16 port, const StandInGame &game);
  bool bound() const { return socket.state() == QAbstractSocket::BoundState; }
  quint16 port() const { return socket.localPort(); }
  void add_second(const QHostAddress &from, const StandInGame &second);
  StandInGame game;
  bool answering = true;
  int queries = 0;   // well-formed queries received
  int malformed = 0; // other datagrams received

private:
  void read();
  QUdpSocket socket;
  QUdpSocket second_socket;
  StandInGame second_game;
};
