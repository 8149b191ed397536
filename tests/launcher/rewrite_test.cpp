// The line-by-line rewriting of the settings and player files, compared byte for byte.
#include "config_files.h"
#include "fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Checks how the launcher reads single lines of its settings and player files and how it rewrites
// whole files, mostly with tables of input and expected output. The rewriting tests put a file
// into a fresh temporary folder, run the rewrite there, then read back the result and, in most
// cases, the backup. The settings path takes a list of prefix replacements; the player path takes
// a PlayerEdit and a callback that receives the new content before it is written. Both return 0 on
// success, or 1 with a reason. Because bytes are compared, line ends and trailing blank lines are
// part of the contract.
Q_DECLARE_METATYPE(std::vector<Replacement>)
Q_DECLARE_METATYPE(PlayerEdit)

namespace {

// The first string of a pair is matched against the beginning of a line, the second replaces the
// whole line. No pair sets the third member, so a key without a line is not added.
const std::vector<Replacement> new_game_replacements = {{"Teamplay", "Teamplay=0"},
                                                        {"GameType", "GameType=0"},
                                                        {"FriendlyFire", "FriendlyFire=250"},
                                                        {"Map", "Map=Pit"},
                                                        {"AutoScreenshot", "AutoScreenshot=1"},
                                                        {"DeathCamDelay", "DeathCamDelay=40"}};

// An edit using all the members: a single line by prefix, a block and the Team line. The two
// blanks before Ann must reach the file unchanged, so trimming the value would fail the tests.
PlayerEdit worm_edit() {
  PlayerEdit e;
  e.lines = {{"PlayerName=", "PlayerName=  Ann"}};
  // The prefix reaches further than the block: an old Weapon.9 line is removed too, although the
  // block ends at Weapon.4.
  e.block_prefix = "Weapon.";
  e.block = {"Weapon.0=2", "Weapon.1=0", "Weapon.2=1", "Weapon.3=1", "Weapon.4=0"};
  e.team_line = "Team=7";
  return e;
}

// Sets neither lines nor team_line. An empty team_line means the Team line is copied as it stands,
// which the last row of player_rewrite_data relies on.
PlayerEdit keys_edit() {
  PlayerEdit e;
  e.block_prefix = "Key";
  e.block = {"KeyJump=1", "KeyFire=105", "KeyChange=3", "KeyLeft=4", "KeyRight=5", "KeyUp=6", "KeyDown=7", "KeyChat=8"};
  return e;
}

// The block of keys_edit() as it must appear in the file, in the same order and with CR LF ends. A
// change to one needs the same change to the other.
const char *const keys_block = "KeyJump=1\r\nKeyFire=105\r\nKeyChange=3\r\nKeyLeft=4\r\nKeyRight=5\r\nKeyUp=6\r\n"
                               "KeyDown=7\r\nKeyChat=8\r\n";

} // namespace

// Qt runs each private slot as a test; a slot whose name ends in _data fills the table for the
// slot named before that ending, which then runs once per row. The tests share no members, so a
// row depends only on its own columns and its own temporary folder.
class RewriteTest : public QObject {
  Q_OBJECT

private slots:
  void line_splitting_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF ends") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone LF ends too") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("last line without an end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    // An end closes a line and doesn't open another: three CR LF ends give three lines, not a
    // fourth empty one.
    QTest::newRow("empty lines kept") << QByteArray("\r\na\r\n\r\n") << QStringList{"", "a", ""};
    QTest::newRow("empty file") << QByteArray("") << QStringList{};
    // CR is dropped only as part of a line's end, directly before LF. Elsewhere it is content and
    // has to survive.
    QTest::newRow("CR inside a line stays") << QByteArray("a\rb\r\n") << QStringList{"a\rb"};
  }
  void line_splitting() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    Lines got = split_lines(text.toStdString());
    QStringList got_list;
    for (const std::string &l : got)
      got_list << QString::fromStdString(l);
    QCOMPARE(got_list, lines);
  }

  // Runs three readers over the same line to pin down where they differ: one looks at the last
  // character, one at what follows the key, one at the first run of digits.
  void values_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("last_char");
    QTest::addColumn<QString>("after_key");
    QTest::addColumn<int>("digits");
    QTest::newRow("one digit") << "GameType=1"
                               << "GameType" << 1 << "1" << 1;
    // The last character of "Stretch=12" is 2, so value_last_char gives 2 while value_digits reads
    // the whole 12.
    QTest::newRow("only the last character counts") << "Stretch=12"
                                                    << "Stretch" << 2 << "12" << 12;
    QTest::newRow("a letter reads as 0") << "Teamplay=on"
                                         << "Teamplay" << 0 << "on" << 0;
    QTest::newRow("after the key and its equals sign") << "Map=Cavern"
                                                       << "Map" << 0 << "Cavern" << 0;
    // value_after_key skips the key and exactly one character, whatever it is. In "Map = Pit" that
    // character is the blank, so the equals sign stays in the value.
    QTest::newRow("spaces around = shift the value") << "Map = Pit"
                                                     << "Map" << 0 << "= Pit" << 0;
    // The last character is x, which reads as 0. The digits start at the 1 of 105 and end at the
    // blank, so the trailing text doesn't disturb them.
    QTest::newRow("digits from the first digit on") << "KeyFire = 105 ;x"
                                                    << "KeyFire" << 0 << "= 105 ;x" << 105;
    // value_digits isn't told the key, so it begins at the first digit of the line: the 3 in the
    // name, ended by the equals sign. The 17 is not reached.
    QTest::newRow("a key with a digit in its name") << "Weapon.3=17"
                                                    << "Weapon.3" << 7 << "17" << 3;
    // A line that ends with the key has no character to skip; the result must be an empty string
    // and 0.
    QTest::newRow("nothing after the key") << "Map"
                                           << "Map" << 0 << "" << 0;
  }
  void values() {
    QFETCH(QString, line);
    QFETCH(QString, key);
    QFETCH(int, last_char);
    QFETCH(QString, after_key);
    QFETCH(int, digits);
    QCOMPARE(value_last_char(line.toStdString()), last_char);
    QCOMPARE(QString::fromStdString(value_after_key(line.toStdString(), key.toStdString())), after_key);
    QCOMPARE(value_digits(line.toStdString()), digits);
  }

  void leading_numbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("plain") << "500" << 500;
    QTest::newRow("spaces and sign") << "  -25x" << -25;
    QTest::newRow("no digits") << "abc" << 0;
    // The value is held at the largest 32-bit int. value_as_game_reads treats large numbers
    // differently and keeps the low 32 bits, so the two can't stand in for each other.
    QTest::newRow("too many digits held at the largest") << "99999999999" << 2147483647;
  }
  void leading_numbers() {
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(leading_number(text.toStdString()), number);
  }

  // Each row: a settings file, the new game dialog's replacements, the file written.
  void settings_rewrite_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<std::vector<Replacement>>("replacements");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("each key replaced in place, other lines kept")
        << QByteArray("[grubo!]\r\nGameType=1\r\nTeamplay=1\r\nLimitFps=40\r\nFriendlyFire=500\r\nMap=Cavern\r\n"
                      "AutoScreenshot=0\r\nDeathCamDelay=25\r\n")
        << new_game_replacements
        << QByteArray("[grubo!]\r\nGameType=0\r\nTeamplay=0\r\nLimitFps=40\r\nFriendlyFire=250\r\nMap=Pit\r\n"
                      "AutoScreenshot=1\r\nDeathCamDelay=40\r\n");
    // "Map" is only a prefix, so MapSize and Mapping match too and become Map=Pit; "map=lower"
    // stays because case counts. Sections play no part in replacing.
    QTest::newRow("every line beginning with Map is replaced, in any section")
        << QByteArray("Map=Cavern\r\nMapSize=3\r\n[Other]\r\nMapping=x\r\nmap=lower\r\n") << new_game_replacements
        << QByteArray("Map=Pit\r\nMap=Pit\r\n[Other]\r\nMap=Pit\r\nmap=lower\r\n");
    QTest::newRow("a key with no line stays absent")
        << QByteArray("[grubo!]\r\nGameType=1\r\n") << new_game_replacements
        << QByteArray("[grubo!]\r\nGameType=0\r\n");
    // The file is put together again from split lines with CR LF after each, so the original line
    // ends are not preserved, and the last line gains one.
    QTest::newRow("lone LF ends and a last line without an end come out as CR LF")
        << QByteArray("[grubo!]\nStretch=3\nLimitFps=40") << std::vector<Replacement>{{"Stretch", "Stretch=0"}}
        << QByteArray("[grubo!]\r\nStretch=0\r\nLimitFps=40\r\n");
    // "FullScreenMode=1" begins with both prefixes and takes the first in the list. With the pairs
    // swapped, both lines would become FullScreen=0, so a longer key has to come before its own
    // prefix.
    QTest::newRow("the first matching prefix decides")
        << QByteArray("FullScreenMode=1\r\nFullScreen=1\r\n")
        << std::vector<Replacement>{{"FullScreenMode", "FullScreenMode=9"}, {"FullScreen", "FullScreen=0"}}
        << QByteArray("FullScreenMode=9\r\nFullScreen=0\r\n");
    QTest::newRow("an empty file stays empty") << QByteArray("") << new_game_replacements << QByteArray("");
  }
  void settings_rewrite() {
    QFETCH(QByteArray, before);
    QFETCH(std::vector<Replacement>, replacements);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    put_file(dir.path(), "Grubo!.cfg", before);
    std::string why;
    QCOMPARE(rewrite_settings_file(dir.path().toStdString(), replacements, why), 0);
    QCOMPARE(file_bytes(dir.path(), "Grubo!.cfg"), after);
    // The backup is compared with the original bytes, so it must be a true copy and not the lines
    // joined again with CR LF.
    QCOMPARE(file_bytes(dir.path(), "w-backup.cfg"), before);
    // The scratch file must be gone after a success.
    QVERIFY(!file_exists(dir.path(), "temp.cfg"));
  }

  // Keys that older files lack: each row a settings file and the file written with the lines
  // "Bots=3" and "BotSkill=2", both to be added when missing.
  void settings_rewrite_adds_missing_keys_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // The place for new lines is after the last line of the section that is neither blank nor a
    // comment, here LimitFps=40. The blank and "# weapons" thus stay next to the section they
    // introduce, while the comment inside the section has no effect.
    QTest::newRow("after the last entry, before the blank and comment lines that lead on")
        << QByteArray("# top\r\n[grubo!]\r\nMap=Pit\r\n  # about the map\r\nLimitFps=40\r\n\r\n# weapons\r\n"
                      "[Weapons]\r\nWeaponCount=1\r\n")
        << QByteArray("# top\r\n[grubo!]\r\nMap=Pit\r\n  # about the map\r\nLimitFps=40\r\nBots=3\r\nBotSkill=2\r\n"
                      "\r\n# weapons\r\n[Weapons]\r\nWeaponCount=1\r\n");
    // The whole line is replaced, so the text after 7 is lost. The prefix "Bots" doesn't match
    // "BotSkill", since the fourth letter differs in case; otherwise both lines would become
    // Bots=3.
    QTest::newRow("present: replaced in place, nothing added")
        << QByteArray("[grubo!]\r\nBotSkill=0\r\nBots=7 ; many\r\nMap=Pit\r\n")
        << QByteArray("[grubo!]\r\nBotSkill=2\r\nBots=3\r\nMap=Pit\r\n");
    // An added line goes to the end of the section, after Map=Pit, and not beside the related key
    // that is already there.
    QTest::newRow("one present, the other added") << QByteArray("[grubo!]\r\nBots=1\r\nMap=Pit\r\n")
                                                  << QByteArray("[grubo!]\r\nBots=3\r\nMap=Pit\r\nBotSkill=2\r\n");
    QTest::newRow("the section's name in any case and with blanks")
        << QByteArray(" [ GRUBO! ]\r\nMap=Pit\r\n[Other]\r\n")
        << QByteArray(" [ GRUBO! ]\r\nMap=Pit\r\nBots=3\r\nBotSkill=2\r\n[Other]\r\n");
    QTest::newRow("an empty section: right after its name")
        << QByteArray("[grubo!]\r\n[Other]\r\nA=1\r\n")
        << QByteArray("[grubo!]\r\nBots=3\r\nBotSkill=2\r\n[Other]\r\nA=1\r\n");
    // The search for an existing key covers all parts of the section, so Bots and BotSkill in the
    // second part keep the first part from getting its own lines.
    QTest::newRow("present in a later part of the section: not added")
        << QByteArray("[grubo!]\r\nMap=Pit\r\n[Other]\r\n[grubo!]\r\nBots=0\r\nBotSkill=1\r\n")
        << QByteArray("[grubo!]\r\nMap=Pit\r\n[Other]\r\n[grubo!]\r\nBots=3\r\nBotSkill=2\r\n");
    QTest::newRow("the section in two parts: added to the first")
        << QByteArray("[grubo!]\r\nMap=Pit\r\n[Other]\r\n[grubo!]\r\nLimitFps=40\r\n")
        << QByteArray("[grubo!]\r\nMap=Pit\r\nBots=3\r\nBotSkill=2\r\n[Other]\r\n[grubo!]\r\nLimitFps=40\r\n");
    // Replacing ignores sections but the test for a missing key doesn't. Bots=5 stands before any
    // section: it becomes Bots=3, yet doesn't count as present, so a second Bots=3 goes into the
    // settings section.
    QTest::newRow("a line in another section or before any is replaced, and the key added")
        << QByteArray("Bots=5\r\n[grubo!]\r\nMap=Pit\r\n[Other]\r\nBotSkill=0\r\n")
        << QByteArray("Bots=3\r\n[grubo!]\r\nMap=Pit\r\nBots=3\r\nBotSkill=2\r\n[Other]\r\nBotSkill=2\r\n");
    QTest::newRow("no settings section: one added at the end")
        << QByteArray("[Other]\r\nA=1\r\n") << QByteArray("[Other]\r\nA=1\r\n[grubo!]\r\nBots=3\r\nBotSkill=2\r\n");
    // With keys to be added, an empty file gets the section name and both lines. In
    // settings_rewrite_data, where no replacement asks to be added, it stays empty.
    QTest::newRow("an empty file") << QByteArray("") << QByteArray("[grubo!]\r\nBots=3\r\nBotSkill=2\r\n");
  }
  void settings_rewrite_adds_missing_keys() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    put_file(dir.path(), "Grubo!.cfg", before);
    // The third member asks for the line to be added when the section lacks it. Map leaves it out,
    // which is why the rows without a Map line don't gain one.
    const std::vector<Replacement> r = {{"Map", "Map=Pit"}, {"Bots", "Bots=3", true}, {"BotSkill", "BotSkill=2", true}};
    std::string why;
    QCOMPARE(rewrite_settings_file(dir.path().toStdString(), r, why), 0);
    QCOMPARE(file_bytes(dir.path(), "Grubo!.cfg"), after);
    QCOMPARE(file_bytes(dir.path(), "w-backup.cfg"), before);
    // Written again, the file stays as it is.
    QCOMPARE(rewrite_settings_file(dir.path().toStdString(), r, why), 0);
    // The first run's own additions must be found as present by the second, or the file would grow
    // with each save. The backup isn't compared again, because the second run replaces it with the
    // first run's output.
    QCOMPARE(file_bytes(dir.path(), "Grubo!.cfg"), after);
  }

  // A number read from a key line as the game's library reads it; 99 is the default.
  void values_as_the_game_reads_them_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "Bots=3" << 3;
    // Blanks and tabs on both sides of the equals sign are skipped here, unlike in
    // value_after_key, which would leave "= 4" or similar.
    QTest::newRow("blanks around =") << "Bots \t= 4" << 4;
    QTest::newRow("no equals sign") << "Bots 5" << 5;
    QTest::newRow("two equals signs") << "Bots==6" << 6;
    QTest::newRow("text after the number") << "Bots=2 # two" << 2;
    QTest::newRow("negative") << "Bots=-2" << -2;
    QTest::newRow("octal") << "Bots=010" << 8;
    // A leading 0 selects octal, as in the row above where 010 is 8. 9 is no octal digit, so
    // reading stops after the 0 and the result is 0.
    QTest::newRow("not octal") << "Bots=09" << 0;
    QTest::newRow("hexadecimal") << "Bots=0x1f" << 31;
    QTest::newRow("text") << "Bots=many" << 0;
    // The default is for a line with nothing after the name but blanks and an equals sign. Text
    // that is no number counts as a value and gives 0, as the row above shows.
    QTest::newRow("nothing: the default") << "Bots=" << 99;
    QTest::newRow("blanks only: the default") << "Bots= \t" << 99;
    QTest::newRow("the name only: the default") << "Bots" << 99;
    // 4294967298 is 2 more than 2 to the power of 32, so the low 32 bits hold 2.
    QTest::newRow("too large: cut to 32 bits") << "Bots=4294967298" << 2;
  }
  void values_as_the_game_reads_them() {
    QFETCH(QString, line);
    QFETCH(int, value);
    QCOMPARE(value_as_game_reads(line.toStdString(), "Bots", 99), value);
  }

  void lines_in_a_section_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("found"); // empty: none
    QTest::newRow("first of the section") << QByteArray("[grubo!]\r\nBots=1\r\nBots=2\r\n") << "Bots=1";
    QTest::newRow("other sections and lines before any skipped")
        << QByteArray("Bots=1\r\n[Other]\r\nBots=2\r\n[Grubo!]\r\nBots=3\r\n") << "Bots=3";
    QTest::newRow("a later part of the section")
        << QByteArray("[grubo!]\r\nA=1\r\n[x]\r\nBots=2\r\n[ grubo! ]\r\nBots=3\r\n") << "Bots=3";
    QTest::newRow("the section's name with text after it") << QByteArray("[grubo!] # main\r\nBots=4\r\n") << "Bots=4";
    // Section names are compared without regard to case, but key names are not, and a blank before
    // the key also prevents a match. The third line matches but lies in another section.
    QTest::newRow("lines not beginning with the name in its case, or in another section")
        << QByteArray("[grubo!]\r\nbots=1\r\n Bots=2\r\n[Other]\r\nBots=3\r\n") << "";
    // The name between the brackets has to match as a whole, although lines are matched by their
    // beginning.
    QTest::newRow("a longer name holding the section's") << QByteArray("[grubo!x]\r\nBots=1\r\n") << "";
  }
  void lines_in_a_section() {
    QFETCH(QByteArray, text);
    QFETCH(QString, found);
    const Lines lines = split_lines(text.toStdString());
    const std::string *line = first_line_in_section(lines, "grubo!", "Bots");
    // A null pointer means no line was found. It becomes a null QString, which compares equal to
    // the empty string in the table.
    QCOMPARE(line ? QString::fromStdString(*line) : QString(), found);
  }

  // There is one level of backup: the second rewrite saves the file the first one wrote, so
  // Map=Cavern is in neither file afterwards.
  void two_settings_rewrites_keep_the_first_ones_file_as_backup() {
    QTemporaryDir dir;
    put_file(dir.path(), "Grubo!.cfg", "Map=Cavern\r\n");
    std::string why;
    QCOMPARE(rewrite_settings_file(dir.path().toStdString(), {{"Map", "Map=Pit"}}, why), 0);
    QCOMPARE(rewrite_settings_file(dir.path().toStdString(), {{"Map", "Map=Default"}}, why), 0);
    QCOMPARE(file_bytes(dir.path(), "Grubo!.cfg"), QByteArray("Map=Default\r\n"));
    QCOMPARE(file_bytes(dir.path(), "w-backup.cfg"), QByteArray("Map=Pit\r\n"));
  }

  // The rewritten file must keep the spelling it had on disk. Writing under the launcher's own
  // spelling would leave two settings files on a file system that distinguishes case.
  void settings_file_found_whatever_its_case() {
    QTemporaryDir dir;
    put_file(dir.path(), "grubo!.CFG", "Map=Cavern\r\n");
    std::string why;
    QCOMPARE(rewrite_settings_file(dir.path().toStdString(), {{"Map", "Map=Pit"}}, why), 0);
    QCOMPARE(file_bytes(dir.path(), "grubo!.CFG"), QByteArray("Map=Pit\r\n"));
    QVERIFY(!file_exists(dir.path(), "Grubo!.cfg"));
  }

  void nocase_lookup_data() {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found");
    QTest::newRow("other case") << QStringList{"grubo!.cfg"} << "Grubo!.cfg"
                                << "grubo!.cfg";
    QTest::newRow("exact spelling wins") << QStringList{"PLAYER.CFG", "Player.cfg"} << "Player.cfg"
                                         << "Player.cfg";
    // With no exact match the smallest name in byte order wins, and capitals sort before small
    // letters. This makes the choice independent of the order in which the folder is listed.
    QTest::newRow("smallest other spelling") << QStringList{"player.cfg", "PLAYER.cfg"} << "Player.cfg"
                                             << "PLAYER.cfg";
    QTest::newRow("each component") << QStringList{"Data/Worm.BMP"} << "data/worm.bmp"
                                    << "Data/Worm.BMP";
    // A path is returned even when nothing matches, built from the folder and the name as asked.
    QTest::newRow("missing keeps the spelling") << QStringList{} << "Player.cfg"
                                                << "Player.cfg";
  }
  void nocase_lookup() {
    QFETCH(QStringList, present);
    QFETCH(QString, asked);
    QFETCH(QString, found);
    QTemporaryDir dir;
    for (const QString &name : present)
      put_file(dir.path(), name, "x");
    QCOMPARE(QString::fromStdString(find_nocase(dir.path().toStdString(), asked.toStdString())),
             dir.path() + "/" + found);
  }

  // Each row: a player file, an edit, the file written (the content and one more CR LF).
  void player_rewrite_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<PlayerEdit>("edit");
    QTest::addColumn<QByteArray>("after");
    // The first weapon line, Weapon.3, is where the whole block goes. Weapon.0 and Weapon.9 after
    // it are dropped, and the KeyFire line is left alone because this edit has another prefix.
    QTest::newRow("worm setup: name, weapon block at the first weapon line, team")
        << QByteArray("[grubo!]\r\nPlayerName=Bob\r\nKeyFire=12\r\nWeapon.3=9\r\nWeapon.0=1\r\nWeapon.9=4\r\n"
                      "Team=0\r\n")
        << worm_edit()
        << QByteArray("[grubo!]\r\nPlayerName=  Ann\r\nKeyFire=12\r\nWeapon.0=2\r\nWeapon.1=0\r\nWeapon.2=1\r\n"
                      "Weapon.3=1\r\nWeapon.4=0\r\nTeam=7\r\n\r\n");
    // KeyboardLayout also begins with "Key", so it is removed and nothing takes its place.
    // Weapon.0 stood between key lines and now follows the block.
    QTest::newRow("key lines in another order become the block at the first one's place")
        << QByteArray("[grubo!]\r\nPlayerName=Bob\r\nKeyUp=84\r\nKeyJump=11\r\nWeapon.0=1\r\nKeyChat=20\r\n"
                      "KeyboardLayout=uk\r\nTeam=2\r\n")
        << keys_edit() << QByteArray("[grubo!]\r\nPlayerName=Bob\r\n") + keys_block + "Weapon.0=1\r\nTeam=2\r\n\r\n";
    // Editing ends at the Team line. KeyUp=1 below it begins with the block's prefix but is
    // copied, not removed.
    QTest::newRow("lines after the Team line are kept after it")
        << QByteArray("[grubo!]\r\nKeyFire=12\r\nTeam=2\r\n[Weapon.3]\r\nAmmo=9\r\nKeyUp=1\r\n") << keys_edit()
        << QByteArray("[grubo!]\r\n") + keys_block + "Team=2\r\n[Weapon.3]\r\nAmmo=9\r\nKeyUp=1\r\n\r\n";
    QTest::newRow("only the first Team line is replaced")
        << QByteArray("Weapon.0=1\r\nTeam=1\r\nTeamColour=4\r\nTeam=2\r\n") << worm_edit()
        << QByteArray("Weapon.0=2\r\nWeapon.1=0\r\nWeapon.2=1\r\nWeapon.3=1\r\nWeapon.4=0\r\nTeam=7\r\nTeamColour=4\r\n"
                      "Team=2\r\n\r\n");
    // The blank line at the end must not add up: the file already ends with an extra CR LF, and
    // the result has one again rather than two.
    QTest::newRow("a file the launcher wrote is written again the same")
        << QByteArray("[grubo!]\r\nPlayerName=  Ann\r\nWeapon.0=2\r\nWeapon.1=0\r\nWeapon.2=1\r\nWeapon.3=1\r\n"
                      "Weapon.4=0\r\nTeam=7\r\n\r\n")
        << worm_edit()
        << QByteArray("[grubo!]\r\nPlayerName=  Ann\r\nWeapon.0=2\r\nWeapon.1=0\r\nWeapon.2=1\r\nWeapon.3=1\r\n"
                      "Weapon.4=0\r\nTeam=7\r\n\r\n");
    QTest::newRow("without a Team line none is written")
        << QByteArray("[grubo!]\r\nWeapon.0=1\r\n") << worm_edit()
        << QByteArray("[grubo!]\r\nWeapon.0=2\r\nWeapon.1=0\r\nWeapon.2=1\r\nWeapon.3=1\r\nWeapon.4=0\r\n\r\n");
    // The block needs an old line with its prefix to mark its place, and the name needs an old
    // PlayerName line. This file has neither, so only Team changes.
    QTest::newRow("lines that do not exist are not added")
        << QByteArray("[grubo!]\r\nTeam=1\r\n") << worm_edit() << QByteArray("[grubo!]\r\nTeam=7\r\n\r\n");
    QTest::newRow("the graphics dialog copies the Team line unchanged")
        << QByteArray("KeyFire=12\nTeam=4 ; mine\n") << keys_edit() << QByteArray(keys_block) + "Team=4 ; mine\r\n\r\n";
  }
  void player_rewrite() {
    QFETCH(QByteArray, before);
    QFETCH(PlayerEdit, edit);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    put_file(dir.path(), "Player.cfg", before);
    std::string shown, why;
    // The callback stands in for the debug box and keeps the text it gets, to be compared with the
    // file below.
    QCOMPARE(rewrite_player_file(
                 dir.path().toStdString(), edit, [&](const std::string &content) { shown = content; }, why),
             0);
    QCOMPARE(file_bytes(dir.path(), "Player.cfg"), after);
    QCOMPARE(file_bytes(dir.path(), "backup.cfg"), before);
    // The debug box shows the content, which the file holds with one more CR LF.
    QCOMPARE(QByteArray::fromStdString(shown) + "\r\n", after);
    QVERIFY(!file_exists(dir.path(), "temp.cfg"));
  }

  // The content's CR LF ends become LF for display. Its own last LF and two more make up the three
  // line breaks before the closing sentence.
  void debug_box_text() {
    QCOMPARE(QString::fromStdString(player_debug_text("PlayerName=A\r\nTeam=1\r\n")),
             QString("The following is to be written to player.cfg. This message is included for debugging "
                     "purposes.\n\nPlayerName=A\nTeam=1\n\n\nThe old file has been backed up to 'backup.cfg.'"));
  }

  // The player file is shown in the debug box after the backup is made and before it is written.
  void player_file_written_after_the_debug_box() {
    QTemporaryDir dir;
    put_file(dir.path(), "Player.cfg", "Team=1\r\n");
    // Filled inside the callback, so they hold what was on disk at the moment the box would be
    // open.
    QByteArray during, backup_during;
    std::string why;
    QCOMPARE(rewrite_player_file(
                 dir.path().toStdString(), worm_edit(),
                 [&](const std::string &) {
                   during = file_bytes(dir.path(), "Player.cfg");
                   backup_during = file_bytes(dir.path(), "backup.cfg");
                 },
                 why),
             0);
    QCOMPARE(during, QByteArray("Team=1\r\n"));
    QCOMPARE(backup_during, QByteArray("Team=1\r\n"));
    // The file has no name or weapon line, so the edit comes down to its Team line and the extra
    // CR LF.
    QCOMPARE(file_bytes(dir.path(), "Player.cfg"), QByteArray("Team=7\r\n\r\n"));
  }

  // No failure leaves a missing or emptied file; nothing is written and the reason is given.
  void failures_leave_the_files_as_they_were_data() {
    QTest::addColumn<QString>("file");    // the file being rewritten, or "" when it is missing
    QTest::addColumn<QString>("blocker"); // a folder standing where a working file must go
    QTest::addColumn<QString>("reason");  // a word the reason must contain
    QTest::newRow("player: backup cannot be made") << "Player.cfg"
                                                   << "backup.cfg"
                                                   << "back";
    QTest::newRow("player: scratch file cannot be written") << "Player.cfg"
                                                            << "temp.cfg"
                                                            << "temp.cfg";
    QTest::newRow("player: no file to read") << ""
                                             << ""
                                             << "Player.cfg";
    QTest::newRow("settings: backup cannot be made") << "Grubo!.cfg"
                                                     << "w-backup.cfg"
                                                     << "back";
    QTest::newRow("settings: scratch file cannot be written") << "Grubo!.cfg"
                                                              << "temp.cfg"
                                                              << "temp.cfg";
    QTest::newRow("settings: no file to read") << ""
                                               << ""
                                               << "Grubo!.cfg";
  }
  void failures_leave_the_files_as_they_were() {
    QFETCH(QString, file);
    QFETCH(QString, blocker);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // One content serves both kinds of file: Map would be changed by the settings rewrite and
    // KeyFire by the player rewrite, so a write that went ahead would show.
    const QByteArray old = "[grubo!]\r\nMap=Cavern\r\nKeyFire=12\r\nTeam=1\r\n";
    // The row's name picks the function under test, so a new row has to begin with "player" to
    // reach the player rewrite; any other name goes to the settings.
    bool player = QString(QTest::currentDataTag()).startsWith("player");
    if (!file.isEmpty())
      put_file(dir.path(), file, old);
    // A folder with something in it can't be opened as a file or replaced by one, which makes the
    // step that needs this name fail.
    if (!blocker.isEmpty())
      QVERIFY(QDir(dir.path()).mkpath(blocker + "/inside"));
    std::string why;
    bool debug_shown = false;
    const std::function<void(const std::string &)> note_debug = [&](const std::string &) { debug_shown = true; };
    const std::vector<Replacement> map_line = {{"Map", "Map=Pit"}};
    int status = 0;
    if (player)
      status = rewrite_player_file(dir.path().toStdString(), keys_edit(), note_debug, why);
    else
      status = rewrite_settings_file(dir.path().toStdString(), map_line, why);
    QCOMPARE(status, 1);
    QVERIFY2(QString::fromStdString(why).contains(reason), why.c_str());
    QString name = player ? "Player.cfg" : "Grubo!.cfg";
    // file_bytes gives "<missing>" for a file that isn't there, so the rows without a file also
    // check that the failed rewrite didn't create one.
    QCOMPARE(file_bytes(dir.path(), name), file.isEmpty() ? QByteArray("<missing>") : old);
    // When temp.cfg is the blocker, the folder made above has that name, so its presence says
    // nothing about a leftover scratch file.
    if (blocker != "temp.cfg")
      QVERIFY(!file_exists(dir.path(), "temp.cfg"));
    if (file.isEmpty()) {
      QVERIFY(!file_exists(dir.path(), "backup.cfg"));
      QVERIFY(!file_exists(dir.path(), "w-backup.cfg"));
    }
    // The box comes after the backup and before the writing, so it may have been shown only if the
    // scratch file was what failed. A missing file or a failed backup must stop the rewrite
    // earlier.
    QVERIFY(!debug_shown || blocker == "temp.cfg");
  }
};

// The tests use no widgets, so a core application is enough and they can run without a display.
QTEST_GUILESS_MAIN(RewriteTest)
#include "rewrite_test.moc"
