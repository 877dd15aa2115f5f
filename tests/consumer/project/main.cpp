// First include on purpose: the installed header must bring everything it needs.
#include <environment/stringutils.h>

#include <cstdio>
#include <string>

int main()
{
    const std::string encoded = Tamber::hexencode(std::string("a b=c"));
    if (encoded != "a+b%3Dc") {
        std::fprintf(stderr, "hexencode(\"a b=c\") gave \"%s\"\n", encoded.c_str());
        return 1;
    }
    return 0;
}
