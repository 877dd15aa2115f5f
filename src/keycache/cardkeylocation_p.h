// Reading the smart-card notes out of gpg-agent's secret key files.
#pragma once

#include "keycache/cardkeylocation.h"

#include <QByteArray>

#include <vector>

namespace Tamber::_detail
{
// The record of one "Token" line (the fields separated by single blanks: "Token:", serial number,
// key reference, an unused field, display serial number). False for a line of fewer than three
// fields or one that is no "Token" line.
bool parseTokenLine(const QByteArray &line, CardKeyLocation &location);

// The cards named in the secret key file of the keygrip, in the order of the file's lines; empty
// when the file is missing, unreadable or names none.
std::vector<CardKeyLocation> readCardKeyLocations(const QByteArray &keyGrip);
}
