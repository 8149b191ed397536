// Showing outside texts as printable characters only.
#include "printable_text.h"

// Goes by code points, not by QChars: a surrogate pair is joined before its category is looked up,
// so it is kept whole or becomes one "?". A surrogate without its partner stays single and is
// replaced.
QString printable_text(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); i++) {
    char32_t code = text[i].unicode();
    bool pair = QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (pair)
      code = QChar::surrogateToUcs4(text[i], text[i + 1]);
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      out += QLatin1Char('?');
      break;
    case QChar::Separator_Space:
      out += QLatin1Char(' ');
      break;
    default:
      out += pair ? text.mid(i, 2) : QString(text[i]);
    }
    // The low half was dealt with together with the high one.
    if (pair)
      i++;
  }
  return out;
}
