// Validators for the name and e-mail fields of a new key. Every validator judges the text with the
// white space at both ends removed, and leaves the caller's text and cursor position untouched, so
// that a line edit keeps what the user typed.
#pragma once

#include <QString>
#include <QValidator>

#include <memory>

namespace Tamber::Validation
{
// Only bit 0 counts. Any int is a valid value, so that a caller may pass a wider flag set.
enum Flags : int {
    Optional = 0, // a text that is empty after trimming is acceptable
    Required = 1, // the empty text is judged like any other
};

// Judges a trimmed copy of the input, with a copy of the position, by Base.
template<class Base>
class TrimmingValidator : public Base
{
public:
    using Base::Base;

    QValidator::State validate(QString &input, int &position) const override
    {
        QString trimmed = input.trimmed();
        int trimmedPosition = position;
        return Base::validate(trimmed, trimmedPosition);
    }
};

// Accepts the empty text without asking Base.
template<class Base>
class EmptyIsAcceptableValidator : public Base
{
public:
    using Base::Base;

    QValidator::State validate(QString &input, int &position) const override
    {
        if (input.isEmpty()) {
            return QValidator::Acceptable;
        }
        return Base::validate(input, position);
    }
};

// The whole (trimmed) text must match pattern. A pattern that is no valid regular expression
// matches nothing, so every non-empty text is invalid.
std::shared_ptr<QValidator> regularExpressionValidator(const QString &pattern, Flags flags);

// A valid simple address ("local@domain") is acceptable, any other text intermediate, never invalid.
std::shared_ptr<QValidator> email(Flags flags);
// An address that also matches additionalPattern.
std::shared_ptr<QValidator> email(const QString &additionalPattern, Flags flags);

// A name fit for an OpenPGP user ID: at least five characters, no angle brackets, not beginning with
// a digit, and no "@" after the first character.
std::shared_ptr<QValidator> pgpName(Flags flags);
std::shared_ptr<QValidator> pgpName(const QString &additionalPattern, Flags flags);

// Any text without angle brackets and "@", the empty one included.
std::shared_ptr<QValidator> simpleName(Flags flags);
std::shared_ptr<QValidator> simpleName(const QString &additionalPattern, Flags flags);
}
