#pragma once

struct FolderLayout;

// Makes sure the application data folder exists and is writable and that both
// intake folders exist. Shows a notice for the first step that fails and then
// returns false.
bool prepareIntakeFolders(const FolderLayout& layout);
