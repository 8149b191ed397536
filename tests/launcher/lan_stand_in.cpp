// The stand-in answerer.
#include "lan_stand_in.h"

#include <QNetworkDatagram>

// Writes the LAN query and answer datagrams by hand and serves the answers from a UDP socket. The
// socket's readyRead signal runs read(), so an event loop must be running. A datagram is compared
// whole with query_datagram(), and while `answering` is set a match is answered to its sender from
// `game`, encoded afresh for each reply, so a test may change it between queries.
QByteArray answer_datagram(const StandInGame &g) {
  QByteArray a("GRUBO!");
  a.append(char(1));
  for (int b : {g.state, g.game_type, g.teamplay, g.players, g.capacity, g.flags})
    a.append(char(b));
  for (const QByteArray &name : {g.server_name, g.level_name})
    a.append(name.left(21).leftJustified(21, '\0'));
  // Low byte first: 2778 is 0x0ADA and goes out as DA 0A.
  a.append(char(g.tcp_port & 0xFF));
  a.append(char(g.tcp_port >> 8));
  return a;
}

QByteArray query_datagram() { return QByteArray("GRUBO?") + char(1) + QByteArray(57, '\0'); }

StandInAnswerer::StandInAnswerer(const QHostAddress &address, quint16 port, const StandInGame &g) : game(g) {
  socket.bind(address, port);
  connect(&socket, &QUdpSocket::readyRead, this, [this] { read(); });
}

void StandInAnswerer::add_second(const QHostAddress &from, const StandInGame &second) {
  second_game = second;
  second_socket.bind(from, port());
}

void StandInAnswerer::read() {
  while (socket.hasPendingDatagrams()) {
    QNetworkDatagram d = socket.receiveDatagram();
    if (d.data() != query_datagram()) {
      malformed++;
      continue;
    }
    queries++;
    if (!answering)
      continue;
    socket.writeDatagram(answer_datagram(game), d.senderAddress(), quint16(d.senderPort()));
    if (second_socket.state() == QAbstractSocket::BoundState)
      second_socket.writeDatagram(answer_datagram(second_game), d.senderAddress(), quint16(d.senderPort()));
  }
}
