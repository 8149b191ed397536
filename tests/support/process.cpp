// Running the real programs from end-to-end tests (filled in with the game program).
