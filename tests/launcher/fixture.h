// Launcher test fixtures: a scratch game folder with small files, and reading files back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <string>

// Writes `bytes` to `folder`/`name`, creating parent folders.
void put_file(const QString &folder, const QString &name, const QByteArray &bytes);
// The file's bytes, or "<missing>" when it cannot be read.
QByteArray file_bytes(const QString &folder, const QString &name);
bool file_exists(const QString &folder, const QString &name);

// A two-weapon settings file, laid out as the game ships it (CR LF line ends).
extern const QByteArray SMALL_SETTINGS;
// A player file with every line the dialogs read.
extern const QByteArray SMALL_PLAYER;
