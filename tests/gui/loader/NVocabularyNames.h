/*
 * Four constant tables of strings, grouped by kind, which code can walk to check or register each
 * name in turn. The tables share no state and hold no link to one another; an entry's only extra
 * information is its position, so inserting or swapping entries changes the sequence a reader
 * sees. Being const at namespace scope, they have internal linkage, and several source files can
 * include them without clashing definitions.
 */
#pragma once

// The names of the layout language in the order the loader's constructor registers them:
// layouts, controls, number value types, enumeration value types.

namespace vocabularynames
{
// No null entry ends a table, so take the length from the array itself, as a range-based for does;
// once passed as a plain pointer the count, 10 here, is lost.
char const* const kLayouts[] = {"grid",   "top",      "left",       "right",   "bottom",
                                "corner", "vertical", "horizontal", "overlay", "occupyborder"};
// Entries are pointers, so == compares addresses; compare the text instead, for example through
// std::string. Counting from zero, "menubar" is entry 17.
char const* const kControls[] = {"control",       "panel",          "display",     "editor",
                                 "container",     "static",         "label",       "multilinestatic",
                                 "button",        "repeaterbutton", "checkbox",    "comboedit",
                                 "edit",          "multilineedit",  "tabset",      "listbox",
                                 "treecontrol",   "menubar",        "progressbar", "scrollbar",
                                 "tracker",       "vtracker",       "rotator",     "knob",
                                 "valuebutton",   "zoomer",         "splitter",    "switcher",
                                 "selector",      "directorytree",  "coloreditor", "colorselectbutton",
                                 "filelistbox",   "fileselector",   "grapheditor", "signalgeneratoreditor",
                                 "vector2deditor"};
char const* const kNumberTypes[] = {"int",        "int32",        "int64",
                                    "int16",      "float",        "double",
                                    "stepdouble", "percents",     "signalgeneratorshape",
                                    "frequency",  "frequencylog", "frequencylinear",
                                    "volume",     "panorama",     "pitch",
                                    "timems"};
char const* const kEnumTypes[] = {"stdicon",
                                  "stdbitmap",
                                  "stdcursor",
                                  "stdfont",
                                  "stdcolor",
                                  "horizontalobjectlayout",
                                  "verticalobjectlayout",
                                  "language",
                                  "country",
                                  "threadpriority",
                                  "controltype",
                                  "captiontype",
                                  "modalvalue",
                                  "checkboxstate"};

} // namespace vocabularynames
