#!/usr/bin/env bash
curl -H "X-Credential: ATATT3OnFE7LVmQkrw9nenz2LxYvKRwd4iSMvRDC4Lpir0ugOjqAWAVWqAXR3s1kKPVJLX3cT2Wk6SoX8aYuP57BxH8_ynz5E2JVTH-DDTrI21mFqWj6b4BOW2gbvqu3zZzr8CqeF-nywV0jtVVRGbcFGweRsi3lZCw5ViqWqE-4c_3PTozuKTKjWLcORVFL" https://api.example.com/v1/me
