#pragma once
// The benchmark's project generator: writes a large title's project database
// through the project routines, the way the wizard and the authoring tools
// fill one. Every page is made from one of the shipped three-pane templates;
// its first two panes show topics of their own, the third a picture. Pages
// fall into browse sequences of twenty, carry keywords in several keyword
// groups, belong to search groups, have an entry command and a contents entry.
#include <cstdint>
#include <string>
#include <vector>

struct GeneratedTopic {
    std::string Name;
    std::string ContextString;
    std::string Text;
};

// The topics the generator adds for a project of that many pages, in order
// (two a page); the same list is given to the raw floor.
std::vector<GeneratedTopic> GeneratedTopics(int pages);

struct GeneratorOptions {
    std::string StageRoot;   // the staged installation tree (host path)
    std::string TitleHost;   // the project file to write (host path, ".PXA")
    int Pages = 1000;
    // When set, a copy of the project is saved here (host path) right before
    // its topics are added, so that a floor can add the same topics to the
    // same rows.
    std::string BeforeTopicsHost;
};

struct GeneratorResult {
    double AddTopicSeconds = 0;  // all AddTopic calls, inside the writer's transaction
    int Topics = 0;
};

// Writes the project; raises RuntimeError when a step fails.
GeneratorResult GenerateProject(const GeneratorOptions& options);
