#!/bin/sh
set -e
export API_TOKEN=8tCj9dxFASln1eb0tKaiqYz1mnce6RYp
curl -fsS https://api.example.com/deploy
