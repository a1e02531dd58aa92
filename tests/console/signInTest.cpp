// Sign-in and role dispatch, end to end: who gets which console, and every way an answer is
// refused.
#include <gtest/gtest.h>

#include "consoleCase.hpp"

namespace {

using namespace cases;

// Feeds scripted keystrokes to the program and compares what it prints and saves with rows of
// expected text. Each row of signInCases becomes one test: the instantiation at the end hands the
// rows to SignInTest, whose single body passes its row to expectCase. The rows share no state, so
// any of them can run alone or in any order. This constant is the file a participant's visit
// should leave behind when nothing was changed, the rosters written back exactly as they were
// loaded, and it stands above the table because the rows use it while the table is built.
const harness::Files rostersAsLoaded = {{"newPlantillas.txt", rosters}};

// Shared by the first and last rows, which must give the same transcript: one leaves with 6, the
// other's input stops right after pw1, so end of input at the menu counts as leaving and still
// saves.
std::string albaSignedIn() {
    return participantVisit("Alba Quill", "");
}

// A row with its own Usuarios.txt shows the line layout: number, name, role, username, password.
// The password is everything after the fourth dash, so pia's is a-b--c. Both username and password
// must match: kite typing two skips Red Kite, whose password is one, and opens Blue Kite's
// cronista console, while for two identical twins the earlier line wins. A correct sign-in with an
// unhandled role, such as Participante with a capital, shows the prompts alone, with neither
// welcome nor refusal. Designated initializers must keep the order name, data, input, out,
// outputs.
const Case signInCases[] = {
    {.name = "ParticipantGetsTheParticipantConsole",
     .input = signIn("alba", "pw1") + "6\n",
     .out = albaSignedIn(),
     .outputs = rostersAsLoaded},
    {.name = "CronistaGetsTheCronistaConsole",
     .input = signIn("cass", "pw3") + "6\n",
     .out = cronistaVisit(""),
     .outputs = {{"newFutbolistas.txt", footballers}}},
    {.name = "AdministradorGetsNoConsole",
     .input = signIn("dov", "pw4") + "6\n",
     .out = signInPrompts},
    {.name = "RoleDifferingInCaseGetsNoConsole",
     .data = {{"Usuarios.txt", "06-Ivo Nash-Participante-ivo-pw6\n"}},
     .input = signIn("ivo", "pw6") + "6\n",
     .out = signInPrompts},
    {.name = "WrongPasswordRefused",
     .input = signIn("alba", "pw2") + "6\n",
     .out = signInPrompts + refused},
    {.name = "UnknownUsernameRefused",
     .input = signIn("zed", "pw1") + "6\n",
     .out = signInPrompts + refused},
    {.name = "UsernameComparedWithCase",
     .input = signIn("Alba", "pw1") + "6\n",
     .out = signInPrompts + refused},
    {.name = "EmptyUsernameRefused",
     .input = signIn("", "pw1") + "6\n",
     .out = signInPrompts + refused},
    {.name = "EmptyPasswordRefused",
     .input = signIn("alba", "") + "6\n",
     .out = signInPrompts + refused},
    {.name = "BlankAfterUsernameRefused",
     .input = signIn("alba ", "pw1") + "6\n",
     .out = signInPrompts + refused},
    {.name = "BlankBeforePasswordRefused",
     .input = signIn("alba", " pw1") + "6\n",
     .out = signInPrompts + refused},
    {.name = "FirstOfTwoIdenticalUsersSignsIn",
     .data = {{"Usuarios.txt",
               "07-First Twin-participante-twin-same\n08-Second Twin-cronista-twin-same\n"}},
     .input = signIn("twin", "same") + "6\n",
     .out = signInPrompts + welcome("First Twin") + participantMenu,
     .outputs = rostersAsLoaded},
    {.name = "SameUsernameTheTypedPasswordDecides",
     .data = {{"Usuarios.txt",
               "07-Red Kite-participante-kite-one\n08-Blue Kite-cronista-kite-two\n"}},
     .input = signIn("kite", "two") + "6\n",
     .out = signInPrompts + harness::clearMarker + welcome("Blue Kite") + cronistaMenu,
     .outputs = {{"newFutbolistas.txt", footballers}}},
    {.name = "PasswordHoldingDashes",
     .data = {{"Usuarios.txt", "09-Pia Marsh-participante-pia-a-b--c\n"}},
     .input = signIn("pia", "a-b--c") + "6\n",
     .out = signInPrompts + welcome("Pia Marsh") + participantMenu,
     .outputs = rostersAsLoaded},
    {.name = "UsersFileWithCarriageReturnsSignsNobodyIn",
     .data = {{"Usuarios.txt", "01-Alba Quill-participante-alba-pw1\r\n"}},
     .input = signIn("alba", "pw1") + "6\n",
     .out = signInPrompts + refused},
    {.name = "UserOnLastLineWithoutLineEndCannotSignIn",
     .data = {{"Usuarios.txt",
               "01-Alba Quill-participante-alba-pw1\n02-Bram Okoro-participante-bram-pw2"}},
     .input = signIn("bram", "pw2") + "6\n",
     .out = signInPrompts + refused},
    {.name = "TenCharacterPasswordMatches",
     .data = {{"Usuarios.txt", "10-Tess Long-participante-tess-abcdefghij\n"}},
     .input = signIn("tess", "abcdefghij") + "6\n",
     .out = signInPrompts + welcome("Tess Long") + participantMenu,
     .outputs = rostersAsLoaded},
    {.name = "ElevenCharacterPasswordMatches",
     .data = {{"Usuarios.txt", "10-Tess Long-participante-tess-abcdefghijk\n"}},
     .input = signIn("tess", "abcdefghijk") + "6\n",
     .out = signInPrompts + welcome("Tess Long") + participantMenu,
     .outputs = rostersAsLoaded},
    {.name = "NineCharacterPasswordMatchesWhole",
     .data = {{"Usuarios.txt", "11-Nia Nine-participante-nia-ninechars\n"}},
     .input = signIn("nia", "ninechars") + "6\n",
     .out = signInPrompts + welcome("Nia Nine") + participantMenu,
     .outputs = rostersAsLoaded},
    // The rest of the line must not be taken as a menu choice either.
    {.name = "TypedPasswordBeginningWithNineCharacterPasswordRefused",
     .data = {{"Usuarios.txt", "11-Nia Nine-participante-nia-ninechars\n"}},
     .input = signIn("nia", "ninechars6") + "6\n",
     .out = signInPrompts + refused},
    {.name = "LongUsernameLineIsOneAnswer",
     .input = signIn("albaalbaalba", "pw1") + "6\n",
     .out = signInPrompts + refused},
    {.name = "EndOfInputAtUsernameRefused", .input = "", .out = signInPrompts + refused},
    {.name = "EndOfInputAtPasswordRefused", .input = "alba\n", .out = signInPrompts + refused},
    {.name = "PasswordEndingTheInputWithoutLineEnd",
     .input = "alba\npw1",
     .out = albaSignedIn(),
     .outputs = rostersAsLoaded},
};

class SignInTest : public testing::TestWithParam<Case> {};

// GetParam returns the row this instance was made for, so a mismatch fails that row's test and the
// others still run.
TEST_P(SignInTest, Transcript) {
    expectCase(GetParam());
}

// TEST_P runs nothing until it is instantiated here. CaseName supplies the last part of each
// test's name, and gtest needs those parts to be unique and made of letters, digits and
// underscores, so a new row needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Cases, SignInTest, testing::ValuesIn(signInCases), CaseName());

}  // namespace
