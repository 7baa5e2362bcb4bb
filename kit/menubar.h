// Function-key bar along the bottom of both screens. option '0' shows the
// cell of key pf_key (0 for F1) pressed for 350 ms; any other option draws
// the whole bar on the hidden page and copies it to the shown page.
#pragma once

int menua(char option, int pf_key);  // options program: F1..F6, drawn on page 1
int menuc(char option, int pf_key);  // colour program: F1..F5, drawn on page 0
