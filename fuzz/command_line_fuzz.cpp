// The command line on any words: the input's NUL bytes separate the words.
#include "app/options.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    args.push_back(word);
    try {
        ft::app::parseOptions(args);
    } catch (const ft::app::UsageError& e) {
        ft::fuzz::checkLine("a command-line refusal", e.what());
    }
    return 0;
}
