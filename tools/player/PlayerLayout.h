#pragma once
// The compiled layout that a player carries (PlayerPayload.h), read into
// plain records: the main form with its menus, buttons and dialogs, and the
// order form with its instructions label. Positions and sizes are twips.
#include <optional>
#include <string>
#include <vector>

struct LayoutMenu {
    std::string name;
    int index = -1;          // -1: not part of a control array
    std::string caption;     // "-" for a separator
    std::string shortcut;    // as the form writes it: "^P", "{F3}", "+{F3}", ""
    bool visible = true;
    std::vector<LayoutMenu> items;
};

struct LayoutControl {
    std::string name;
    int index = -1;
    std::string caption;
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
};

struct LayoutForm {
    std::string name;
    std::string file;
    std::string caption;
    int width = 0, height = 0;
    std::vector<LayoutMenu> menus;
    std::vector<LayoutControl> buttons;
    std::vector<LayoutControl> labels;
    std::string helpFile;  // of the form's common dialog, "" for none
};

struct PlayerLayout {
    std::string project;
    std::string title;       // the player project's Title
    std::string startup;     // the name of the main form
    std::string helpFile;    // the title's help file name, "" for none
    std::string orderInstructions;  // RTF (or plain) text of the order form
    std::vector<LayoutForm> forms;

    // The startup form (the first form when none is named so), or nothing.
    const LayoutForm* MainForm() const;
    // The form that holds lblInstructions, or nothing.
    const LayoutForm* OrderForm() const;
};

// Reads the layout JSON; nothing when it is not a layout of format 1.
std::optional<PlayerLayout> ParsePlayerLayout(const std::string& json);

// A control of a form by name, or nothing.
const LayoutControl* FindControl(const std::vector<LayoutControl>& controls, const std::string& name);
