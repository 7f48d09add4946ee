#!/usr/bin/env bash
curl -H "X-Credential: EAAArhRc-s4MjPSOjQYZlGiiwCRzK7gttEunIbgTHAU_wutG4ixjd8GM06qfZREy" https://api.example.com/v1/me
