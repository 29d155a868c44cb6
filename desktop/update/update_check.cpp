/*
 * Runs one update check from the request for the manifest to the offer of a restart. Control
 * passes from runUpdateCheck to offer, which decides whether there is something to install and
 * talks to the user, and then to install, which downloads, verifies and replaces. Problems travel
 * upwards as exceptions: offer turns those of the package-manager check and of the installation
 * into messages for the user, and runUpdateCheck turns the rest into an outcome. The stop token is
 * passed to each download and tested again between the longer steps.
 */
#include "desktop/update/update_check.hpp"

#include "desktop/update/executable_replacement.hpp"
#include "desktop/update/minisign.hpp"
#include "desktop/update/update_exception.hpp"
#include "errors/cancellation.hpp"
#include "host/program_layout.hpp"
#include "text/terminal_text.hpp"
#include "log/log.hpp"
#include "version/version.hpp"

namespace ovicraft::desktop::update {

namespace {

std::string asText(const bytes::Bytes& data) { return std::string(data.begin(), data.end()); }

// Without a readable running version there is nothing to compare a release with, so the check ends
// here, before any request.
ReleaseVersion runningVersion(const std::string& text) {
    const auto version = parseReleaseVersion(text);
    if (!version) throw UpdateException("The running version \"" + text + "\" is not of the form major.minor.patch");
    return *version;
}

// The command line installed with the window program at `window`.
std::string commandLineBeside(const std::string& window) {
    const auto prefix = host::installPrefixOf(window);
    if (!prefix) {
        throw UpdateException("The update cannot be installed: the window program " + text::quotedForTerminal(window) +
                              " is not in an installation's " + std::string(host::WINDOW_PROGRAM) + " place");
    }
    return host::programUnder(*prefix, host::COMMAND_LINE_PROGRAM);
}

// One program of the release, downloaded and verified.
bytes::Bytes verifiedPart(const std::string& url, const MinisignSignature& signature, const UpdateCheck& check,
                          const MinisignPublicKey& key, const std::stop_token& stop) {
    // The bytes reach the caller only when verifyMinisign returns normally; an exception from it
    // discards the download.
    auto package = httpGet(url, check.packageLimits, stop);
    verifyMinisign(key, signature, package);
    return package;
}

// Everything after the user's yes: nothing is replaced unless both programs were downloaded
// and verified, and then both are replaced together.
void install(const std::string& window, const UpdateCheck& check, const UpdateManifest& manifest,
             const MinisignPublicKey& key, const std::stop_token& stop) {
    const auto commandLine = check.commandLinePath.empty() ? commandLineBeside(window) : check.commandLinePath;
    // Both places are tested before either download, so a program that cannot be replaced ends the
    // attempt without fetching anything.
    checkReplaceable(window);
    checkReplaceable(commandLine);
    const auto windowPackage = verifiedPart(manifest.window.url, manifest.window.signature, check, key, stop);
    const auto commandLinePackage = verifiedPart(manifest.url, manifest.signature, check, key, stop);
    // The last point at which a stop leaves the old programs in place: the replacement below is
    // not given the token.
    throwIfCancelled(stop);
    replaceExecutables({{commandLine, commandLinePackage}, {window, windowPackage}});
}

UpdateOutcome offer(const UpdateCheck& check, const UpdatePrompts& prompts, const std::function<void()>& restart,
                    const std::stop_token& stop) {
    // A key that cannot be read could never accept a package: no request is made.
    const auto key = parseMinisignPublicKeySetting(check.settings.publicKey);
    const auto current = runningVersion(check.currentVersion);
    const auto manifest = parseUpdateManifest(asText(httpGet(check.settings.endpoint, check.manifestLimits, stop)));
    // An equal or older release counts as up to date, so an endpoint that still announces 0.2.9
    // does not downgrade a running 0.2.10.
    if (manifest.version <= current) {
        log::Log::i2("No newer release than " + check.currentVersion + " is available");
        return UpdateOutcome::UpToDate;
    }
    throwIfCancelled(stop);
    const auto executable = check.executablePath.empty() ? runningExecutablePath() : check.executablePath;
    // A release the package manager must install is announced, not offered.
    try {
        // Only an UpdateException is taken as the package manager's claim, and its text becomes
        // part of the message; other exceptions go on to runUpdateCheck.
        checkNotPackageManaged(executable, check.packageDatabase);
    } catch (const UpdateException& refusal) {
        log::Log::i(std::string(APP_NAME) + " " + manifest.version.text() + " is available: " + refusal.what());
        prompts.tell(newVersionTitle(), packageManagedText(manifest.version, check.currentVersion, manifest.notes,
                                                           refusal.what()));
        return UpdateOutcome::PackageManaged;
    }
    if (!prompts.ask(newVersionTitle(), newVersionText(manifest.version, check.currentVersion, manifest.notes))) {
        return UpdateOutcome::Declined;
    }
    throwIfCancelled(stop);
    // The user has said yes and is waiting for a result, so a failure from here on is shown as
    // well as logged. It is handled here and returns its own outcome, which keeps runUpdateCheck
    // from logging it a second time.
    try {
        install(executable, check, manifest, key, stop);
    } catch (const Exception& failure) {
        log::Log::w("The update to " + std::string(APP_NAME) + " " + manifest.version.text() +
                    " failed: " + failure.what());
        prompts.tell(std::string(UPDATE_FAILED_TITLE), std::string(APP_NAME) + " " + manifest.version.text() +
                                                            " was not installed.\n\n" + failure.what());
        return UpdateOutcome::Failed;
    }
    log::Log::i(std::string(APP_NAME) + " " + manifest.version.text() + " was installed");
    // A stop noticed here skips the restart question and ends as Cancelled, although the new
    // programs are already in place.
    throwIfCancelled(stop);
    // Declining the restart does not change the outcome: the release is installed either way.
    if (prompts.ask(std::string(READY_TO_RESTART_TITLE), std::string(READY_TO_RESTART_TEXT))) restart();
    return UpdateOutcome::Installed;
}

}  // namespace

std::string newVersionTitle() { return "A new version of " + std::string(APP_NAME) + " is available! "; }

std::string newVersionText(const ReleaseVersion& available, std::string_view current, std::string_view notes) {
    return std::string(APP_NAME) + " " + available.text() + " is now available -- you have " + std::string(current) +
           ".\n\nWould you like to install it now?\n\nRelease Notes:\n" + std::string(notes);
}

// Opens like newVersionText, but the refusal stands where the question would be, as this text is
// shown with tell and expects no answer.
std::string packageManagedText(const ReleaseVersion& available, std::string_view current, std::string_view notes,
                               std::string_view refusal) {
    return std::string(APP_NAME) + " " + available.text() + " is now available -- you have " + std::string(current) +
           ".\n\n" + std::string(refusal) + "\n\nRelease Notes:\n" + std::string(notes);
}

UpdateOutcome runUpdateCheck(const UpdateCheck& check, const UpdatePrompts& prompts,
                             const std::function<void()>& restart, std::stop_token stop) {
    // Tested before the key and the running version are read, so a build without an endpoint logs
    // no warning about either.
    if (check.settings.endpoint.empty()) return UpdateOutcome::Off;
    // A stop is not a failure, so it is caught first and leaves no warning. An Exception is logged
    // with its message; for other standard exceptions only the fact is logged. Both kinds of
    // failure then share the return at the end.
    try {
        return offer(check, prompts, restart, stop);
    } catch (const CancelledException&) {
        return UpdateOutcome::Cancelled;
    } catch (const Exception& failure) {
        log::Log::w(std::string("The update check failed: ") + failure.what());
    } catch (const std::exception&) {
        log::Log::w("The update check failed unexpectedly");
    }
    return UpdateOutcome::Failed;
}

}  // namespace ovicraft::desktop::update
