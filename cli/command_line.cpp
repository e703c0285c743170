#include "cli/command_line.h"

#include <limits>
#include <optional>
#include <string_view>

namespace zorvan::cli {
namespace {

// A whole number of at least 1, digits only. Counts beyond the largest
// sequence number mean the same as the largest, so they saturate there.
std::optional<std::int32_t> ParseCount(std::string_view text) {
    constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    if (text.empty())
        return std::nullopt;
    std::int32_t value = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        const int units = digit - '0';
        value = value > (largest - units) / 10 ? largest : value * 10 + units;
    }
    if (value < 1)
        return std::nullopt;
    return value;
}

CommandLine Action(CommandAction action) {
    CommandLine result;
    result.action = action;
    return result;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments) {
    CommandLine command;
    command.action = CommandAction::Compute;
    bool optionsEnded = false;
    bool haveChallenge = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            if (haveChallenge)
                command.challenge += ' ';
            command.challenge += argument;
            haveChallenge = true;
            continue;
        }

        std::optional<std::string_view> countText;
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-4" || argument == "--md4") {
            command.preferred = MD4;
        } else if (argument == "-5" || argument == "--md5") {
            command.preferred = MD5;
        } else if (argument == "--next") {
            command.next = true;
        } else if (argument == "--help") {
            return Action(CommandAction::ShowHelp);
        } else if (argument == "--version") {
            return Action(CommandAction::ShowVersion);
        } else if (argument == "-n" || argument == "--count") {
            if (i + 1 == arguments.size())
                return Action(CommandAction::UsageError);
            countText = arguments[++i];
        } else if (argument.starts_with("--count=")) {
            countText = argument.substr(std::string_view("--count=").size());
        } else if (argument.starts_with("-n")) {
            countText = argument.substr(2);
        } else {
            return Action(CommandAction::UsageError);
        }

        if (countText) {
            const std::optional<std::int32_t> count = ParseCount(*countText);
            if (!count)
                return Action(CommandAction::UsageError);
            command.count = *count;
        }
    }

    if (!haveChallenge)
        return Action(CommandAction::UsageError);
    return command;
}

}  // namespace zorvan::cli
