// Reading the list servers' names and listings, and keeping the favourites.
#include "internet_games.h"

#include "config_files.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char *FAVOURITES_SECTION = "favourites";
constexpr const char *FAVOURITE_KEY = "Favourite=";
// A longer name is cut to this length, not refused.
constexpr int TEXT_CHARS = LAN_NAME_FIELD - 1;

// The casts matter because isspace is undefined for a negative char, and a byte above 127 may be
// one. Text that is all blanks gives an empty string: a stops at b, and the second loop does not
// run.
std::string trimmed(const std::string &s) {
  size_t a = 0, b = s.size();
  while (a < b && isspace(static_cast<unsigned char>(s[a])))
    a++;
  while (b > a && isspace(static_cast<unsigned char>(s[b - 1])))
    b--;
  return s.substr(a, b - a);
}

// The game's bytes: the listing carries them as Latin-1 characters.
bool latin1_text(const QJsonValue &v, std::string &out) {
  if (!v.isString())
    return false;
  // The cut comes before the check, so a character outside Latin-1 beyond the cut does not cost
  // the game its place in the list.
  QString s = v.toString().left(TEXT_CHARS);
  for (QChar c : s)
    if (c.unicode() > 0xFF)
      return false;
  out = s.toLatin1().toStdString();
  return true;
}

// The range is tested before the cast, since converting a double that does not fit an int is
// undefined. 3.0 passes as 3, while 3.5 differs from its cast and is refused. On failure out keeps
// its old value.
bool whole(const QJsonValue &v, int low, int high, int &out) {
  if (!v.isDouble())
    return false;
  double d = v.toDouble();
  if (d < low || d > high || d != static_cast<int>(d))
    return false;
  out = static_cast<int>(d);
  return true;
}

// Fills g as it goes, so after false it may be half filled and must be dropped, as read_listing
// does.
bool read_game(const QJsonObject &o, InternetGame &g) {
  QHostAddress address;
  QString dotted = o.value("address").toString();
  bool ipv4 = false;
  // toIPv4Address is called only for its flag. The address must also print back exactly as it was
  // given: the text becomes part of the game's key, and InternetList finds the game again by the
  // sender's address as Qt prints it.
  if (!address.setAddress(dotted) || (address.toIPv4Address(&ipv4), !ipv4) || address.toString() != dotted)
    return false;
  g.address = dotted.toStdString();
  LanAnswer &a = g.answer;
  // The order counts: capacity is read before players because it is the upper limit for them. With
  // capacity 8, a listing of 9 players is refused. Reading stops at the first bad field.
  if (!whole(o.value("port"), 1, 65535, g.port) || !latin1_text(o.value("name"), a.server_name) ||
      !latin1_text(o.value("level"), a.level_name) || !whole(o.value("game_type"), -128, 127, a.game_type) ||
      !whole(o.value("capacity"), 1, LAN_CAPACITY, a.capacity) ||
      !whole(o.value("players"), 0, a.capacity, a.players) || !whole(o.value("seen"), 0, 1 << 30, g.seen) ||
      !o.value("teamplay").isBool() || !o.value("dedicated").isBool() || !o.value("joinable").isBool())
    return false;
  QString state = o.value("state").toString();
  if (state != "lobby" && state != "playing")
    return false;
  a.state = state == "playing" ? 1 : 0;
  a.teamplay = o.value("teamplay").toBool();
  a.dedicated = o.value("dedicated").toBool();
  a.joinable = o.value("joinable").toBool();
  a.tcp_port = g.port;
  return true;
}

} // namespace

// The limit counts accepted entries only, so empty or bad ones do not use up places.
std::vector<ListServerAddress> list_servers_in_settings(const std::string &settings_text) {
  std::vector<ListServerAddress> out;
  Lines lines = split_lines(settings_text);
  const std::string *line = first_line_in_section(lines, SETTINGS_SECTION, "ListServer=");
  if (!line)
    return out;
  std::string value = value_after_key(*line, "ListServer");
  size_t start = 0;
  // A start of size() + 1 marks the end. For "a,b:80" (6 characters) the first entry is "a" and
  // start becomes 2; the second is "b:80", no comma follows, and start becomes 7, which ends the
  // loop.
  while (start <= value.size() && out.size() < LIST_SERVERS_MAX) {
    size_t comma = value.find(',', start);
    std::string entry = trimmed(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    start = comma == std::string::npos ? value.size() + 1 : comma + 1;
    if (entry.empty())
      continue;
    ListServerAddress a;
    // The split is at the last colon, and a host that still holds one is dropped below. "::1"
    // gives port 1 and host ":", so it is skipped.
    size_t colon = entry.rfind(':');
    if (colon != std::string::npos) {
      std::string digits = trimmed(entry.substr(colon + 1));
      a.host = trimmed(entry.substr(0, colon));
      // At most five digits keeps std::stoi from overflowing or throwing; "99999" gets through
      // here and fails the range test.
      bool all_digits = !digits.empty() && digits.size() <= 5;
      for (char c : digits)
        all_digits = all_digits && isdigit(static_cast<unsigned char>(c));
      a.port = all_digits ? std::stoi(digits) : 0;
      if (a.port < 1 || a.port > 65535 || a.host.find(':') != std::string::npos)
        continue;
    } else {
      // The port stays at its default, LIST_SERVER_PORT.
      a.host = entry;
    }
    if (!a.host.empty())
      out.push_back(a);
  }
  return out;
}

// One bad entry costs only itself. The same game listed twice comes back twice;
// InternetList::refresh drops the repeat by its key.
std::vector<InternetGame> read_listing(const QByteArray &json, QString &error) {
  std::vector<InternetGame> games;
  QJsonParseError parse;
  QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
  if (parse.error != QJsonParseError::NoError || !doc.isArray()) {
    error = parse.error != QJsonParseError::NoError ? parse.errorString() : QStringLiteral("not a list of games");
    return games;
  }
  error.clear();
  for (const QJsonValue &v : doc.array()) {
    if (games.size() >= INTERNET_GAMES_MAX)
      break;
    InternetGame g;
    if (v.isObject() && read_game(v.toObject(), g))
      games.push_back(g);
  }
  return games;
}

std::string game_key(const std::string &address, int port) { return address + ":" + std::to_string(port); }

QString join_argument(const std::string &address, int port) {
  return QString::fromStdString(join_target(address, port));
}

// A "Favourite=" line counts only while the last heading seen is the favourites section; the set
// merges repeated lines.
std::set<std::string> read_favourites(const QString &folder) {
  std::set<std::string> out;
  std::string bytes;
  if (read_file(find_nocase(folder.toStdString(), LAUNCHER_SETTINGS_FILE), bytes) != 0)
    return out;
  std::string section;
  for (const std::string &line : split_lines(bytes)) {
    std::string name;
    if (section_name(line, name))
      section = name;
    else if (section == FAVOURITES_SECTION && begins_with(line, FAVOURITE_KEY))
      out.insert(trimmed(line.substr(strlen(FAVOURITE_KEY))));
  }
  out.erase("");
  return out;
}

// Rebuilds the whole file: the lines outside the favourites section in their old order, then that
// section at the end with its keys in the set's sorted order.
int write_favourites(const QString &folder, const std::set<std::string> &favourites, std::string &why) {
  std::string path = find_nocase(folder.toStdString(), LAUNCHER_SETTINGS_FILE);
  std::string bytes;
  Lines kept;
  if (read_file(path, bytes) == 0) {
    std::string section;
    for (const std::string &line : split_lines(bytes)) {
      std::string name;
      if (section_name(line, name))
        section = name;
      // The section is updated before this test, so the old [favourites] heading goes along with
      // its lines, and the next heading is kept.
      if (section != FAVOURITES_SECTION)
        kept.push_back(line);
    }
  }
  // Without this, the blank line put before the section would add up with every save.
  while (!kept.empty() && kept.back().empty())
    kept.pop_back();
  if (!kept.empty())
    kept.push_back("");
  kept.push_back(std::string("[") + FAVOURITES_SECTION + "]");
  for (const std::string &f : favourites)
    kept.push_back(FAVOURITE_KEY + f);
  // The text is written in full beside the old file and then renamed over it, so a write that
  // fails halfway leaves the old settings as they were.
  std::string scratch = path + ".new";
  if (write_file(scratch, join_lines(kept)) != 0 || std::rename(scratch.c_str(), path.c_str()) != 0) {
    why = "cannot write " + path;
    std::remove(scratch.c_str());
    return 1;
  }
  return 0;
}
